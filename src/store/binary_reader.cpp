/*
 * Reads the value encoding from one byte buffer with a moving position. readValue dispatches on
 * the marker byte and recurses for lists. Record markers go to registered adapters, which read
 * their fields back through this same reader, so position and nesting depth are shared. Every
 * primitive read passes through take, the single bounds check.
 */
#include "store/binary_reader.h"

#include "store/adapter_registry.h"
#include "store/store_error.h"
#include "store/value_marker.h"

#include <QtEndian>

#include <cstring>

namespace ovra::store {

namespace {

// Counts nesting for one readValue call; a constructor that throws runs no destructor, so the
// increment is undone by hand before throwing.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth)
    {
        if (++m_depth > BinaryReader::kMaxNestingDepth) {
            --m_depth;
            throw StoreError("The stored value is nested too deeply.");
        }
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

BinaryReader::BinaryReader(QByteArray data, const AdapterRegistry* adapters)
    : m_data(std::move(data)), m_adapters(adapters)
{
}

const char* BinaryReader::take(qsizetype count)
{
    if (count < 0 || count > remaining())
        throw StoreError(kNotEnoughBytes);
    // The pointer aims into m_data, which only this reader holds and never changes after
    // construction.
    const char* start = m_data.constData() + m_position;
    m_position += count;
    return start;
}

quint8 BinaryReader::readByte()
{
    return static_cast<quint8>(*take(1));
}

quint32 BinaryReader::readUInt32()
{
    return qFromLittleEndian<quint32>(take(4));
}

qint64 BinaryReader::readInt64()
{
    return qFromLittleEndian<qint64>(take(8));
}

double BinaryReader::readDouble()
{
    const quint64 bits = qFromLittleEndian<quint64>(take(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString BinaryReader::readString()
{
    const quint32 length = readUInt32();
    // The length is checked against the bytes left before anything is built; bytes 03 00 00 00
    // then a b c give "abc".
    if (length > static_cast<quint64>(remaining()))
        throw StoreError(kNotEnoughBytes);
    return QString::fromUtf8(take(length), length);
}

Value BinaryReader::readValue()
{
    DepthGuard guard(m_depth);
    const quint8 marker = readByte();
    switch (static_cast<ValueMarker>(marker)) {
    case ValueMarker::Text:
        return Value::fromText(readString());
    case ValueMarker::Bool: {
        const quint8 byte = readByte();
        // Only 0 and 1 are accepted, so each boolean has one encoding.
        if (byte > 1)
            throw StoreError(QStringLiteral("Invalid boolean byte %1.").arg(byte));
        return Value::fromBool(byte == 1);
    }
    case ValueMarker::Integer:
        return Value::fromInteger(readInt64());
    case ValueMarker::Double:
        return Value::fromDouble(readDouble());
    case ValueMarker::DateTime:
        return Value::fromDateTime(QDateTime::fromMSecsSinceEpoch(readInt64(), Qt::LocalTime));
    case ValueMarker::TextMap: {
        const quint32 count = readUInt32();
        // Each entry needs at least two length fields.
        if (count > static_cast<quint64>(remaining()) / 8)
            throw StoreError(kNotEnoughBytes);
        QMap<QString, QString> map;
        for (quint32 i = 0; i < count; ++i) {
            // The key goes into its own variable first because the order in which insert's two
            // arguments are evaluated is unspecified; a repeated key keeps its last value.
            QString key = readString();
            map.insert(key, readString());
        }
        return Value::fromTextMap(map);
    }
    case ValueMarker::List: {
        const quint32 count = readUInt32();
        // Each element needs at least its marker byte.
        if (count > static_cast<quint64>(remaining()))
            throw StoreError(kNotEnoughBytes);
        QList<Value> values;
        values.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            values.append(readValue());
        return Value::fromList(values);
    }
    }
    // Markers outside the enum fall out of the switch; those from the record range start go to an
    // adapter.
    if (marker >= kFirstRecordTypeId)
        return readRecord(marker);
    throw StoreError(QStringLiteral("Unknown value marker %1.").arg(marker));
}

Value BinaryReader::readRecord(int typeId)
{
    const RecordAdapter* adapter = m_adapters ? m_adapters->find(typeId) : nullptr;
    if (!adapter)
        throw StoreError(QStringLiteral("No adapter is registered for type id %1.").arg(typeId));
    std::shared_ptr<const Record> record = adapter->read(*this);
    if (!record || record->typeId() != typeId)
        throw StoreError(QStringLiteral("The adapter for type id %1 built another record.").arg(typeId));
    return Value::fromRecord(std::move(record));
}

} // namespace ovra::store
