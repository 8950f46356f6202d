/*
 * Turns a BroadcastDevice into a stored record body and back, under the device type id.
 */
#include "models/broadcast_device_adapter.h"

#include "models/broadcast_device.h"
#include "store/binary_writer.h"
#include "store/record_fields.h"
#include "store/store_error.h"

namespace ovra::store {

using models::BroadcastDevice;

int BroadcastDeviceAdapter::typeId() const
{
    return BroadcastDevice::kTypeId;
}

std::shared_ptr<const Record> BroadcastDeviceAdapter::read(BinaryReader& reader) const
{
    // Slots 0, 1 and 2 must each hold a text value, and they reach the constructor in that order
    // as name, ip and id.
    const RecordFields fields = RecordFields::read(reader, QStringLiteral("BroadcastDevice"));
    return std::make_shared<const BroadcastDevice>(fields.require(0, Value::Kind::Text).text(),
                                                   fields.require(1, Value::Kind::Text).text(),
                                                   fields.require(2, Value::Kind::Text).text());
}

void BroadcastDeviceAdapter::write(BinaryWriter& writer, const Record& record) const
{
    const auto* device = dynamic_cast<const BroadcastDevice*>(&record);
    // Given a record of another type, write throws instead of writing a wrong body.
    if (!device)
        throw StoreError("The BroadcastDevice adapter cannot write another record.");
    // The count 3 comes first, then each slot number before its value, in the same slot order that
    // read expects.
    writer.writeByte(3);
    writer.writeByte(0);
    writer.writeValue(Value::fromText(device->name()));
    writer.writeByte(1);
    writer.writeValue(Value::fromText(device->ip()));
    writer.writeByte(2);
    writer.writeValue(Value::fromText(device->id()));
}

} // namespace ovra::store
