#pragma once

#include "core/encryption/tls_identity.h"

#include <memory>

namespace ovra {

class AppContext;

// The instance's TLS identity, made once per process at start-up: it installs the process-wide
// pinned-certificate client policy and builds server contexts for the secure servers.
class SecureTransport {
public:
    explicit SecureTransport(AppContext& context);

    encryption::TlsIdentity& identity() { return *m_identity; }
    // Throws encryption::SecurityContextError (already logged by the identity).
    QSslConfiguration serverContext() const { return m_identity->getSecurityContext(); }

private:
    std::unique_ptr<encryption::TlsIdentity> m_identity;
};

} // namespace ovra
