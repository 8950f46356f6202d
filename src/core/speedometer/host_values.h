#pragma once

#include "core/encryption/cert.h"

#include <QString>

#include <optional>

namespace ovra::speedometer {

// The plain values a measurement server's worker starts with; copied into the worker thread.
struct HostValues {
    QString address;                      // the local address to bind
    std::optional<encryption::Cert> cert; // certificate chain and encrypted key (PEM); absent if unavailable
    QString passphrase;                   // opens the key; a secret, never logged
};

} // namespace ovra::speedometer
