/*
 * Reads a record body into a slot map and hands out fields by slot with a kind check. read must
 * come first; require then turns a missing or mistyped field into a StoreError naming the record,
 * the slot and the expected kind.
 */
#include "store/record_fields.h"

#include "store/binary_reader.h"
#include "store/store_error.h"

namespace ovra::store {

RecordFields RecordFields::read(BinaryReader& reader, const QString& recordName)
{
    RecordFields fields(recordName);
    // The count is one byte, so a body holds at most 255 field entries, duplicates included.
    const quint8 count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        const quint8 slot = reader.readByte();
        // QMap::insert replaces an existing slot, so when slot 3 appears twice only its later
        // value is kept.
        fields.m_values.insert(slot, reader.readValue());
    }
    return fields;
}

const Value& RecordFields::require(quint8 slot, Value::Kind kind) const
{
    auto it = m_values.constFind(slot);
    // A missing slot and a slot of the wrong kind are reported with separate messages, and both
    // name the expected kind.
    if (it == m_values.constEnd()) {
        throw StoreError(QStringLiteral("Type error: %1 field %2 is missing; expected %3.")
                             .arg(m_recordName)
                             .arg(slot)
                             .arg(Value::kindName(kind)));
    }
    if (it->kind() != kind) {
        // For a field that holds text where a boolean is expected, the message names both kinds,
        // the found one first.
        throw StoreError(QStringLiteral("Type error: %1 field %2 holds %3; expected %4.")
                             .arg(m_recordName)
                             .arg(slot)
                             .arg(it->kindName(), Value::kindName(kind)));
    }
    return *it;
}

} // namespace ovra::store
