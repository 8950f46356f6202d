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
    // Between requests; zero keeps idle connections open for ever. (Before the first request
    // headTimeout applies as well.)
    std::chrono::milliseconds idleTimeout{120'000};
    // No byte from the peer for this long while a TLS handshake, a head or a body is under way
    // (and no progress while our response drains) closes the connection; a half-open peer ends here.
    std::chrono::milliseconds stallTimeout{30'000};
    // From accept to the end of the first request head (TLS handshake included), and from the
    // first byte of each later head to its end. Progress does not extend it: a peer trickling
    // a byte now and then, or connecting and saying nothing, is closed. Zero: no such bound.
    std::chrono::milliseconds headTimeout{10'000};
    // Body bytes parsed but not yet taken by the handler; above this the socket is not read
    // (a slow disk then slows the sender instead of filling memory).
    qint64 maxBufferedBody = 1024 * 1024;
    // Bytes the socket holds for us before the kernel is left to keep the rest; with
    // maxBufferedBody this bounds what one connection costs.
    qint64 socketReadBuffer = 1024 * 1024;
    // Open connections per server; further peers wait in the listen backlog.
    int maxConnections = 64;
    // Open connections from one address; further ones from it are closed at accept, so that
    // one host cannot take every slot. Zero: no such bound.
    int maxConnectionsPerAddress = 16;
};

} // namespace ovra::http
