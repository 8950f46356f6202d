/*
 * Appends the value encoding to one growing byte array: a marker byte, then fixed-width
 * little-endian numbers, length-prefixed UTF-8 text or count-prefixed collections, with records
 * written by their registered adapter.
 */
#include "store/binary_writer.h"

#include "store/adapter_registry.h"
#include "store/store_error.h"
#include "store/value_marker.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace ovra::store {

BinaryWriter::BinaryWriter(const AdapterRegistry* adapters) : m_adapters(adapters) {}

void BinaryWriter::writeByte(quint8 byte)
{
    m_data.append(static_cast<char>(byte));
}

void BinaryWriter::writeUInt32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, sizeof bytes);
}

void BinaryWriter::writeInt64(qint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, sizeof bytes);
}

void BinaryWriter::writeDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    m_data.append(bytes, sizeof bytes);
}

void BinaryWriter::writeCount(qsizetype count)
{
    // Counts and byte lengths take four bytes, so anything above 4294967295 cannot be stored.
    if (count < 0 || static_cast<quint64>(count) > std::numeric_limits<quint32>::max())
        throw StoreError("The value is too large to store.");
    writeUInt32(static_cast<quint32>(count));
}

void BinaryWriter::writeString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The prefix counts UTF-8 bytes, not QChars: "é" is one QChar but a length of 2.
    writeCount(utf8.size());
    m_data.append(utf8);
}

void BinaryWriter::writeValue(const Value& value)
{
    auto marker = [this](ValueMarker m) { writeByte(static_cast<quint8>(m)); };
    switch (value.kind()) {
    case Value::Kind::Text:
        marker(ValueMarker::Text);
        writeString(value.text());
        return;
    case Value::Kind::Bool:
        marker(ValueMarker::Bool);
        writeByte(value.boolean() ? 1 : 0);
        return;
    case Value::Kind::Integer:
        marker(ValueMarker::Integer);
        writeInt64(value.integer());
        return;
    case Value::Kind::Double:
        marker(ValueMarker::Double);
        writeDouble(value.number());
        return;
    case Value::Kind::DateTime:
        marker(ValueMarker::DateTime);
        // Only the instant is kept; BinaryReader returns it in local time.
        writeInt64(value.dateTime().toMSecsSinceEpoch());
        return;
    case Value::Kind::TextMap: {
        marker(ValueMarker::TextMap);
        const QMap<QString, QString>& map = value.textMap();
        writeCount(map.size());
        // QMap iterates in key order, so equal maps encode to equal bytes.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeString(it.key());
            writeString(it.value());
        }
        return;
    }
    case Value::Kind::List: {
        marker(ValueMarker::List);
        const QList<Value>& values = value.list();
        writeCount(values.size());
        for (const Value& element : values)
            writeValue(element);
        return;
    }
    case Value::Kind::Record: {
        const Record& record = *value.record();
        const RecordAdapter* adapter = m_adapters ? m_adapters->find(record.typeId()) : nullptr;
        // A missing adapter throws before this record's marker byte is written, though bytes of
        // any enclosing list are already appended.
        if (!adapter) {
            throw StoreError(
                QStringLiteral("No adapter is registered for type id %1.").arg(record.typeId()));
        }
        // A record has no marker of its own: its type id is the marker byte, followed by whatever
        // the adapter writes, which the adapter's read must consume exactly.
        writeByte(static_cast<quint8>(record.typeId()));
        adapter->write(*this, record);
        return;
    }
    }
}

} // namespace ovra::store
