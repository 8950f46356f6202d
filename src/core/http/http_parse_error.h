#pragma once

#include <QString>

namespace ovra::http {

enum class HttpParseError {
    None,
    Malformed,           // not HTTP/1.x: bad start line, field, length or chunk framing
    HeaderTooLarge,
    RequestLineTooLong,
    BodyTooLarge,
    ChunkFramingTooLarge,  // a chunk-size line (its extensions) or the trailer past its bound
    Truncated,           // the connection ended inside a message
};

} // namespace ovra::http
