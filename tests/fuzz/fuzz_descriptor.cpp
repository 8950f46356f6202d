// Discovery descriptors: greetings read by the sweep and texts sent to the listener.
#include "fuzz_input.h"

#include "core/discovery/descriptor.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto descriptor = discovery::Descriptor::parse(input))
        (void)descriptor->toDevice();
    return 0;
}
