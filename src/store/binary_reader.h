#pragma once

#include "store/value.h"

#include <QByteArray>
#include <QString>

namespace ovra::store {

class AdapterRegistry;

// Decodes the store's value encoding (all integers little-endian). Any read past the end
// throws StoreError("Not enough bytes available."); lengths and counts are checked against
// the bytes left before anything is allocated, so a corrupted length cannot exhaust memory.
class BinaryReader {
public:
    // Without adapters, a registered record in the data fails to decode.
    explicit BinaryReader(QByteArray data, const AdapterRegistry* adapters = nullptr);

    quint8 readByte();
    quint32 readUInt32();
    qint64 readInt64();
    double readDouble();
    // A byte length (UInt32) followed by that many bytes of UTF-8.
    QString readString();
    // One value: its marker byte, then its encoding.
    Value readValue();

    qsizetype remaining() const { return m_data.size() - m_position; }
    bool atEnd() const { return remaining() == 0; }

    // Nested lists and records deeper than this are refused rather than risking the stack.
    static constexpr int kMaxNestingDepth = 64;

private:
    const char* take(qsizetype count);
    Value readRecord(int typeId);

    QByteArray m_data;
    qsizetype m_position = 0;
    const AdapterRegistry* m_adapters;
    int m_depth = 0;
};

} // namespace ovra::store
