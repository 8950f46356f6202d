// What a hostile receiver can answer a sender (permission request, upload, speed probe).
#include "fuzz_input.h"

#include "core/http/http_response_parser.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    http::HttpResponseParser parser(16 * 1024, 64 * 1024);
    QByteArray pending;
    // This is cleared when the parser reports an error; only a stream that is still open gets
    // finishAtEof at the end.
    bool open = true;
    fuzz::inPieces(fuzz::view(data, size), [&](QByteArrayView piece) {
        pending.append(piece);
        for (;;) {
            const qsizetype used = parser.feed(pending);
            pending.remove(0, used);
            if (parser.error() != http::HttpParseError::None) {
                open = false;
                return false;
            }
            if (parser.messageComplete()) {
                // The body is taken before reset, and the loop goes on to parse any next response
                // in the same bytes.
                parser.takeBody();
                parser.reset();
                continue;
            }
            // Nothing consumed, or nothing left, means more input is needed; looping on would
            // spin.
            if (used == 0 || pending.isEmpty())
                break;
        }
        return true;
    });
    if (open)
        parser.finishAtEof();
    return 0;
}
