#pragma once

#include "core/http/http_server_limits.h"

#include <QtGlobal>

#include <chrono>

namespace ovra::speedometer {

// What bounds the measurement server and the probe client; tests shorten them.
struct SpeedometerLimits {
    // Connection limits of the server. No idle time-out: a peer may keep its connection between
    // probes. The stall time-out stays, so a peer that goes quiet mid-request is dropped.
    // Probes are measured one at a time and their bodies thrown away, so waiting ones need little
    // buffered: a waiting connection costs well under a megabyte, and few may wait at once.
    http::HttpServerLimits http = [] {
        http::HttpServerLimits limits;
        limits.idleTimeout = std::chrono::milliseconds{0};
        limits.maxConnections = 16;
        limits.maxConnectionsPerAddress = 4;
        limits.maxBufferedBody = 64 * 1024;
        limits.socketReadBuffer = 256 * 1024;
        return limits;
    }();
    // Requests are measured one at a time, so one request may hold the server this long at most
    // (a peer trickling a byte now and then would otherwise stall every other probe).
    std::chrono::milliseconds maxMeasurement{120'000};
    // Body bytes discarded for one request before it is refused; the probe is 5,000,000.
    quint64 maxBodyBytes = 64ull * 1024 * 1024;

    // Client side: waiting for the answer once the probe is sent (the server may first finish
    // another peer's probe).
    std::chrono::milliseconds answerTimeout{60'000};
    // The answer is a few decimal digits.
    qint64 maxAnswerBytes = 64;
};

} // namespace ovra::speedometer
