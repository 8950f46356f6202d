// What any peer can send to the HTTPS and plain HTTP servers before and after a grant.
#include "fuzz_input.h"

#include "core/http/http_request_parser.h"
#include "core/http/http_server_limits.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const http::HttpServerLimits limits;
    quint64 bodyBytes = 0;
    http::HttpRequestParser parser(limits.maxHeaderBytes, limits.maxRequestLineBytes,
                                   [&](QByteArrayView piece) { bodyBytes += quint64(piece.size()); });
    QByteArray pending;
    fuzz::inPieces(fuzz::view(data, size), [&](QByteArrayView piece) {
        pending.append(piece);
        // A connection keeps feeding what the parser left until it stops consuming.
        for (;;) {
            const qsizetype used = parser.feed(pending);
            pending.remove(0, used);
            if (parser.error() != http::HttpParseError::None)
                return false;
            if (parser.messageComplete()) {
                parser.reset();
                continue;
            }
            if (used == 0 || pending.isEmpty())
                break;
        }
        // The server never holds more than a head's worth of unparsed bytes.
        return pending.size() <= qsizetype(limits.maxHeaderBytes) + 65536;
    });
    return 0;
}
