// The message channel: one text per connection, put together from its pieces, then the
// received-text split that the dialog shows.
#include "fuzz_input.h"

#include "core/events/received_text.h"
#include "core/network/message_assembler.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MessageAssembler assembler;
    fuzz::inPieces(fuzz::view(data, size),
                   [&](QByteArrayView piece) { return assembler.append(piece); });
    if (const auto message = assembler.finish())
        (void)parseReceivedText(message->body);
    return 0;
}
