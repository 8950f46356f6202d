#pragma once

namespace ovra::store {

class KeyValueStore;

// Registers the adapters of the persisted records: BroadcastDevice (44), then BroadcastGroup
// (45). Call once per store, before the first box is opened.
void registerRecordAdapters(KeyValueStore& store);

} // namespace ovra::store
