#pragma once

#include "store/value.h"

#include <QByteArray>
#include <QString>

namespace ovra::store {

class AdapterRegistry;

// Encodes values in the store's own encoding; the counterpart of BinaryReader.
class BinaryWriter {
public:
    // Without adapters, writing a record value throws StoreError.
    explicit BinaryWriter(const AdapterRegistry* adapters = nullptr);

    void writeByte(quint8 byte);
    void writeUInt32(quint32 value);
    void writeInt64(qint64 value);
    void writeDouble(double value);
    void writeString(const QString& text);
    void writeValue(const Value& value);

    const QByteArray& data() const { return m_data; }

private:
    void writeCount(qsizetype count);

    QByteArray m_data;
    const AdapterRegistry* m_adapters;
};

} // namespace ovra::store
