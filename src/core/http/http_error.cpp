/*
 * Maps each HttpError to a fixed name string for log lines and test messages.
 */
#include "core/http/http_error.h"

namespace ovra::http {

QString httpErrorName(HttpError error)
{
    // The switch has no default, so the compiler can warn when an enumerator lacks a case.
    switch (error) {
    case HttpError::None: return QStringLiteral("None");
    case HttpError::ConnectionRefused: return QStringLiteral("ConnectionRefused");
    case HttpError::HostNotFound: return QStringLiteral("HostNotFound");
    case HttpError::ConnectionClosed: return QStringLiteral("ConnectionClosed");
    case HttpError::Timeout: return QStringLiteral("Timeout");
    case HttpError::Tls: return QStringLiteral("Tls");
    case HttpError::Network: return QStringLiteral("Network");
    case HttpError::Protocol: return QStringLiteral("Protocol");
    case HttpError::ResponseTooLarge: return QStringLiteral("ResponseTooLarge");
    case HttpError::BodyRead: return QStringLiteral("BodyRead");
    case HttpError::InvalidRequest: return QStringLiteral("InvalidRequest");
    case HttpError::Aborted: return QStringLiteral("Aborted");
    }
    // Reached only by a value cast from an integer that matches no enumerator.
    return QStringLiteral("Unknown");
}

} // namespace ovra::http
