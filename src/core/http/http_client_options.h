#pragma once

#include <QList>
#include <QSslConfiguration>
#include <QSslError>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QSslSocket;

namespace ovra::http {

struct HttpClientOptions {
    // Present: HTTPS with this configuration (trust anchors, protocol); absent: plain TCP.
    std::optional<QSslConfiguration> tls;
    // Exact certificate errors to accept (for example a host-name mismatch of one pinned
    // certificate); any other error fails the connection.
    QList<QSslError> ignoredSslErrors;
    // Called on every new TLS socket after the above are applied (the pinned-certificate policy
    // hooks in here).
    std::function<void(QSslSocket&)> configureTls;
    // With `tls` set and an IP address as the host: TLS runs on OpenSSL directly (fewer copies
    // than QSslSocket) and the peer must present a certificate this system trusts for that
    // address, or exactly the one whose DER form has this SHA-256 digest. The fields above then
    // play no part. Empty: QSslSocket with the fields above.
    QByteArray pinnedCertificateDigest;
    std::chrono::milliseconds connectTimeout{15'000};  // TCP connect plus TLS handshake
    // No write progress for this long while a request is being sent fails it.
    std::chrono::milliseconds stallTimeout{60'000};
    // Waiting for the answer after the request was sent; zero waits as long as the peer takes
    // (a permission answer can wait for a person).
    std::chrono::milliseconds responseTimeout{0};
    std::uint32_t maxResponseHeaderBytes = 16 * 1024;
    qint64 maxResponseBody = 1024 * 1024;  // responses are short texts; they are held in memory
};

} // namespace ovra::http
