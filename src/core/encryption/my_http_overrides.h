#pragma once

#include <QByteArray>
#include <QSslCertificate>

#include <memory>
#include <optional>

namespace ovra::encryption {

// The process-wide client TLS policy: which certificate is pinned. Every HTTPS client of the
// application takes it through http::pinnedClientOptions(). Certificates that pass ordinary
// verification are accepted as usual; a certificate that fails it is accepted only when it is
// exactly the instance certificate (pinned by the SHA-256 digest of its DER form). Every other
// unverified certificate ends the handshake before any application byte is sent.
class MyHttpOverrides {
public:
    // Without a certificate nothing is pinned: only ordinarily verified servers are accepted.
    MyHttpOverrides();
    explicit MyHttpOverrides(QSslCertificate instanceCertificate);

    // Pins the first certificate of a PEM chain, as TlsIdentity::initCertificate gives it
    // (nothing when absent).
    static MyHttpOverrides fromCertificate(const std::optional<QByteArray>& pem);

    // Null when nothing is pinned.
    QSslCertificate instanceCertificate() const;
    // SHA-256 of the instance certificate's DER form; empty when nothing is pinned.
    const QByteArray& pinnedDigest() const { return m_pinnedDigest; }

    // The factory installed for the whole process at start-up (before any other thread runs).
    static void install(std::shared_ptr<const MyHttpOverrides> overrides);
    // The installed factory; before install, one that pins nothing.
    static std::shared_ptr<const MyHttpOverrides> installed();

private:
    struct Der {
        QByteArray bytes;
    };
    explicit MyHttpOverrides(Der instanceCertificate);

    // Kept as DER: making a QSslCertificate loads Qt's TLS plugin, which a command that only
    // sends has no other use for (a tenth of its start-up).
    QByteArray m_instanceDer;
    QByteArray m_pinnedDigest;  // empty when nothing is pinned
};

} // namespace ovra::encryption
