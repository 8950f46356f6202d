// The store's value decoder, with the record adapters registered: what a damaged database
// file hands it.
#include "fuzz_input.h"

#include "models/broadcast_device_adapter.h"
#include "models/broadcast_group_adapter.h"
#include "store/adapter_registry.h"
#include "store/binary_reader.h"
#include "store/store_error.h"

#include <memory>

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const store::AdapterRegistry adapters = [] {
        store::AdapterRegistry registry;
        registry.add(std::make_shared<store::BroadcastDeviceAdapter>());
        registry.add(std::make_shared<store::BroadcastGroupAdapter>());
        return registry;
    }();
    store::BinaryReader reader(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                               &adapters);
    try {
        while (!reader.atEnd())
            (void)reader.readValue();
    } catch (const store::StoreError&) {
        // The decoder's documented refusal.
    }
    return 0;
}
