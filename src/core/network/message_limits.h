#pragma once

#include "core/network/message_format.h"

#include <chrono>

namespace ovra {

// What one message-channel listener accepts from the network.
struct MessageLimits {
    qsizetype maxMessageBytes = message::kMaxMessageBytes;
    // No byte for this long drops the connection: a half-open peer never sends its end.
    std::chrono::milliseconds idleTimeout{10'000};
    // A peer trickling bytes is dropped after this long whatever it sends.
    std::chrono::milliseconds maxConnectionTime{60'000};
    // Connections read at once; further peers wait in the backlog until one ends.
    int maxConnections = 16;
};

} // namespace ovra
