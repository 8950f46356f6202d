#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>

#include <chrono>
#include <cstdint>
#include <optional>

namespace ovra::http {

// What an HTTPS client trusts beside the system's roots. Certificates are kept as DER: a
// QSslConfiguration or QSslCertificate loads Qt's TLS plugin, which the client does not use.
struct TlsTrust {
    TlsTrust() = default;
    // The CA certificates the configuration carries; nothing else of it plays a part.
    TlsTrust(const QSslConfiguration& configuration);  // NOLINT: converting on purpose

    QList<QByteArray> extraCaDer;
};

struct HttpClientOptions {
    // Present: HTTPS (TLS 1.2 or later). The peer must present a certificate that the system
    // (or `tls`) trusts for the host connected to, or exactly the one whose DER form has
    // `pinnedCertificateDigest` as its SHA-256 digest. Absent: plain TCP.
    std::optional<TlsTrust> tls;
    QByteArray pinnedCertificateDigest;
    // Connections leave from this address; null lets the system choose.
    QHostAddress sourceAddress;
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
