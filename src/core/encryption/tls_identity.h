#pragma once

#include "core/encryption/cert.h"
#include "core/encryption/tls_settings.h"

#include "log_entry.h"

#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ovra::encryption {

// A server TLS context could not be built; the text says why (never the pass phrase).
class SecurityContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The TLS identity every instance shares: the shipped encrypted certificate and key, checked
// against their deployment digests, and the server context built from them.
//
// Files in the application-support directory S:
//   S/cert.aes, S/key.aes   copies of the assets, left in place (0600)
//   S/cert.pem, S/key.pem   decrypted working files (0600), removed before initCerts returns
//   S/certs/{cert,key}.pem  leftovers of older installations, removed when both are present
class TlsIdentity {
public:
    using ErrorSink = std::function<void(const logger::LogEntry&)>;

    static inline const QString kLogSource = QStringLiteral("CERTIFICATE_INITIALIZATION");
    static inline const QString kIntegrityFailure = QStringLiteral(
        "FAILED TO VERIFY INTEGRITY OF CERTIFICATE AND/OR PRIVATE KEY. THEY MAY BE DAMAGED.");

    // errorSink receives one entry per failed initCerts (wire it to LogService::writeToLog);
    // an exception it throws is swallowed.
    TlsIdentity(QString supportDirectory, QString assetsDirectory, TlsSettings settings,
                ErrorSink errorSink);

    // Decrypts and checks the shipped certificate and key. Absent when anything failed; the
    // failure has then been reported to the error sink. Synchronous: it takes a few
    // milliseconds, and its file steps must not interleave with another call anyway.
    std::optional<Cert> initCerts() const;

    // The shipped certificate alone, decrypted in memory and checked against its digest: what a
    // client pins. The key is not decrypted and no file is written. Absent when anything failed;
    // the failure has then been reported to the error sink.
    std::optional<QByteArray> initCertificate() const;

    // initCerts, then the server context. Throws SecurityContextError when there is no usable
    // certificate or key (the caller logs it under its own source and does not start).
    QSslConfiguration getSecurityContext() const;

    // The server context for given material, for servers that got the bytes from elsewhere
    // (a worker thread is handed the Cert and the pass phrase). Throws SecurityContextError.
    static QSslConfiguration securityContext(const std::optional<Cert>& cert,
                                             const QString& passphrase);

    const TlsSettings& settings() const { return m_settings; }

private:
    Cert loadCheckedCert() const;
    QByteArray loadCheckedCertificate() const;
    void report(const QString& message) const;
    // Runs `load`; a failure it throws is reported and gives absent.
    template <typename Load>
    auto reported(Load load) const -> std::optional<decltype(load())>;

    QString m_supportDirectory;
    QString m_assetsDirectory;
    TlsSettings m_settings;
    ErrorSink m_errorSink;
};

} // namespace ovra::encryption
