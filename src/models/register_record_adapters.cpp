/*
 * Registers both record adapters with a store; a store that reads groups needs the device adapter
 * too, because groups nest device records.
 */
#include "models/register_record_adapters.h"

#include "models/broadcast_device_adapter.h"
#include "models/broadcast_group_adapter.h"
#include "store/key_value_store.h"

namespace ovra::store {

void registerRecordAdapters(KeyValueStore& store)
{
    store.registerAdapter(std::make_shared<BroadcastDeviceAdapter>());
    store.registerAdapter(std::make_shared<BroadcastGroupAdapter>());
}

} // namespace ovra::store
