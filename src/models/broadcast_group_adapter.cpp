/*
 * Turns a BroadcastGroup into a stored record body and back: the name is a text value and the
 * members are a list value whose elements are nested BroadcastDevice records.
 */
#include "models/broadcast_group_adapter.h"

#include "models/broadcast_group.h"
#include "store/binary_writer.h"
#include "store/record_fields.h"
#include "store/store_error.h"

namespace ovra::store {

using models::BroadcastDevice;
using models::BroadcastGroup;

int BroadcastGroupAdapter::typeId() const
{
    return BroadcastGroup::kTypeId;
}

std::shared_ptr<const Record> BroadcastGroupAdapter::read(BinaryReader& reader) const
{
    const RecordFields fields = RecordFields::read(reader, QStringLiteral("BroadcastGroup"));
    const QString name = fields.require(0, Value::Kind::Text).text();
    QList<BroadcastDevice> members;
    // Each element must be a record that casts to BroadcastDevice. The first one that does not,
    // such as a text value, throws a StoreError naming its kind, so no partial group is ever
    // returned.
    for (const Value& element : fields.require(1, Value::Kind::List).list()) {
        const auto* device =
            element.isRecord() ? dynamic_cast<const BroadcastDevice*>(element.record().get())
                               : nullptr;
        if (!device) {
            throw StoreError(
                QStringLiteral("Type error: BroadcastGroup member holds %1; expected BroadcastDevice.")
                    .arg(element.kindName()));
        }
        // The device is copied by value out of the shared record it was read into.
        members.append(*device);
    }
    return std::make_shared<const BroadcastGroup>(name, std::move(members));
}

void BroadcastGroupAdapter::write(BinaryWriter& writer, const Record& record) const
{
    const auto* group = dynamic_cast<const BroadcastGroup*>(&record);
    if (!group)
        throw StoreError("The BroadcastGroup adapter cannot write another record.");
    QList<Value> members;
    members.reserve(group->members().size());
    for (const BroadcastDevice& device : group->members())
        members.append(Value::fromRecord(std::make_shared<const BroadcastDevice>(device)));
    // The field count 2 comes first, then slot 0 and slot 1, each slot byte before its value, in
    // the order read expects.
    writer.writeByte(2);
    writer.writeByte(0);
    writer.writeValue(Value::fromText(group->name()));
    writer.writeByte(1);
    writer.writeValue(Value::fromList(members));
}

} // namespace ovra::store
