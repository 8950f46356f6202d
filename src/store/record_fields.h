#pragma once

#include "store/value.h"

#include <QMap>
#include <QString>

namespace ovra::store {

class BinaryReader;

// The slot-numbered fields of a record body: one byte with the field count, then per field
// one slot byte and one value. A later duplicate slot replaces an earlier one; slots the
// record does not know are kept here and simply never asked for.
class RecordFields {
public:
    static RecordFields read(BinaryReader& reader, const QString& recordName);

    // The slot's value; throws a type error (StoreError) when it is missing or of another kind.
    const Value& require(quint8 slot, Value::Kind kind) const;

private:
    explicit RecordFields(QString recordName) : m_recordName(std::move(recordName)) {}

    QString m_recordName;
    QMap<quint8, Value> m_values;
};

} // namespace ovra::store
