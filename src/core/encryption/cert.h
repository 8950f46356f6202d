#pragma once

#include <QByteArray>

namespace ovra::encryption {

// The instance's TLS material, both in PEM form. The key stays encrypted: it is opened with
// the deployment pass phrase when a server context is built.
struct Cert {
    QByteArray cert;  // certificate chain
    QByteArray key;   // private key

    friend bool operator==(const Cert&, const Cert&) = default;
};

} // namespace ovra::encryption
