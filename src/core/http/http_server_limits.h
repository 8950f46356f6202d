#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstdint>

namespace ovra::http {

// Everything a server connection reads from the network is bounded by these.
struct HttpServerLimits {
    // Request line plus header fields; a larger head is answered 400 and the connection closed.
    std::uint32_t maxHeaderBytes = 16 * 1024;
    std::uint32_t maxRequestLineBytes = 8 * 1024;
    // Between requests (and before the first); zero keeps idle connections open for ever.
    std::chrono::milliseconds idleTimeout{120'000};
    // No byte from the peer for this long while a TLS handshake, a head or a body is under way
    // (and no progress while our response drains) closes the connection; a half-open peer ends here.
    std::chrono::milliseconds stallTimeout{30'000};
    // Body bytes parsed but not yet taken by the handler; above this the socket is not read
    // (a slow disk then slows the sender instead of filling memory).
    qint64 maxBufferedBody = 1024 * 1024;
    // Open connections per server; further peers wait in the listen backlog.
    int maxConnections = 64;
};

} // namespace ovra::http
