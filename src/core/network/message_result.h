#pragma once

#include <QString>

namespace ovra {

enum class MessageError {
    None,
    InvalidAddress,     // the peer's address is not an IP address
    TooLarge,           // more than a listener accepts (message::kMaxMessageBytes)
    ConnectionRefused,  // nothing listens on the peer's port
    Timeout,            // connecting, writing or closing took longer than allowed
    Network,            // any other socket failure (unreachable, reset, ...)
};

// The outcome of one message or probe; `message` is the readable reason of a failure.
struct MessageResult {
    MessageError error = MessageError::None;
    QString message;

    bool ok() const { return error == MessageError::None; }
};

} // namespace ovra
