#pragma once

#include <QString>

namespace ovra::http {

// Why an exchange failed. Callers branch on the value; the accompanying message is for logs.
enum class HttpError {
    None,
    ConnectionRefused,  // nothing listens on the peer's port
    HostNotFound,
    ConnectionClosed,   // the peer closed or reset the connection in the middle of an exchange
    Timeout,            // connect, stall or response time-out
    Tls,                // handshake failed, untrusted certificate, TLS alert
    Network,            // any other socket error
    Protocol,           // the peer sent something that is not valid HTTP/1.1
    ResponseTooLarge,   // response head or body above the client's limit
    BodyRead,           // the device an upload streams from failed or ended early
    InvalidRequest,     // a header name or value that cannot be sent safely
    Aborted,            // cancelled by our side
};

// A short stable name ("ConnectionRefused"), for log lines and test messages.
QString httpErrorName(HttpError error);

} // namespace ovra::http
