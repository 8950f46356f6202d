/*
 * Loads the instance's TLS certificate and private key from AES Crypt assets, checks them against
 * configured MD5 digests, and builds a Qt server configuration from them. The loaders throw
 * CertInitFailure. reported catches it, sends the text to the error sink and yields nothing, so
 * initCerts and initCertificate never throw. The full load copies the encrypted assets into the
 * support directory and decrypts them to PEM working files there. The certificate-only load
 * decrypts in memory. securityContext throws its own error when the certificate or key is
 * unusable.
 */
#include "core/encryption/tls_identity.h"

#include "core/encryption/aes_crypt_reader.h"
#include "core/encryption/md5_digest.h"
#include "core/encryption/owner_only_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>

namespace ovra::encryption {
namespace {

constexpr qint64 kMaxAssetSize = 1024 * 1024;

// A failure inside initCerts; its text goes to the error log as is.
class CertInitFailure : public std::runtime_error {
public:
    explicit CertInitFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QByteArray readAsset(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CertInitFailure(QStringLiteral("Cannot load asset %1: %2").arg(path, file.errorString()));
    // The size is checked on the opened file before readAll, so an oversized asset is refused
    // unread.
    if (file.size() > kMaxAssetSize)
        throw CertInitFailure(QStringLiteral("Asset %1 is larger than %2 bytes").arg(path).arg(kMaxAssetSize));
    return file.readAll();
}

QByteArray readWorkingFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CertInitFailure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeWorkingFile(const QString& path, const QByteArray& data)
{
    if (const QString error = OwnerOnlyFile::write(path, data); !error.isEmpty())
        throw CertInitFailure(error);
}

void decryptInto(const QString& input, const QString& output, const QString& passphrase)
{
    // Overwrite is on, so PEM files left by an earlier call are replaced.
    const AesCryptResult result = AesCryptReader::decryptFile(input, output, passphrase, true);
    if (!result.ok())
        throw CertInitFailure(QStringLiteral("Cannot decrypt %1: %2").arg(input, result.message));
}

class WorkingFilesRemover {
public:
    explicit WorkingFilesRemover(QStringList paths) : m_paths(std::move(paths)) {}
    // Runs during stack unwinding as well, so each path is removed whether or not the load
    // succeeded; removal results are ignored.
    ~WorkingFilesRemover()
    {
        for (const QString& path : m_paths)
            QFile::remove(path);
    }
    WorkingFilesRemover(const WorkingFilesRemover&) = delete;
    WorkingFilesRemover& operator=(const WorkingFilesRemover&) = delete;

private:
    QStringList m_paths;
};

std::optional<QSslKey> openPrivateKey(const QByteArray& pem, const QString& passphrase)
{
    // QSslKey wants the algorithm up front; the deployment may ship an EC or an RSA key.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey, passphrase.toUtf8());
        if (!key.isNull())
            return key;
    }
    return std::nullopt;
}

} // namespace

TlsIdentity::TlsIdentity(QString supportDirectory, QString assetsDirectory, TlsSettings settings,
                         ErrorSink errorSink)
    : m_supportDirectory(std::move(supportDirectory)),
      m_assetsDirectory(std::move(assetsDirectory)),
      m_settings(std::move(settings)),
      m_errorSink(std::move(errorSink))
{
}

template <typename Load>
auto TlsIdentity::reported(Load load) const -> std::optional<decltype(load())>
{
    try {
        // Any std::exception from load becomes a report and an empty optional.
        return load();
    } catch (const std::exception& failure) {
        report(QString::fromStdString(failure.what()));
    }
    return std::nullopt;
}

std::optional<Cert> TlsIdentity::initCerts() const
{
    return reported([this] { return loadCheckedCert(); });
}

Cert TlsIdentity::loadCheckedCert() const
{
    const QString s = m_supportDirectory;
    if (s.isEmpty() || !QDir().mkpath(s))
        throw CertInitFailure(QStringLiteral("Cannot use the application-support directory \"%1\"").arg(s));

    // Decrypted working files never outlive the call, including stale ones of a crashed call.
    const QString certPem = s + "/cert.pem";
    const QString keyPem = s + "/key.pem";
    // Created before any file is written, so every throw below still removes the PEM working
    // files.
    const WorkingFilesRemover remover({certPem, keyPem});

    const QString legacyCert = s + "/certs/cert.pem";
    const QString legacyKey = s + "/certs/key.pem";
    // The old certs/ copies are deleted only when both exist; a single leftover is kept.
    if (QFileInfo::exists(legacyCert) && QFileInfo::exists(legacyKey)) {
        QFile::remove(legacyCert);
        QFile::remove(legacyKey);
    }

    if (m_settings.passphrase.isEmpty())
        throw CertInitFailure(QStringLiteral("No TLS pass phrase is configured"));

    const QByteArray certAsset = readAsset(m_assetsDirectory + "/certs/cert.aes");
    const QByteArray keyAsset = readAsset(m_assetsDirectory + "/certs/key.aes");

    // The encrypted assets are first copied into the support directory; decryptFile then reads
    // these copies.
    writeWorkingFile(s + "/cert.aes", certAsset);
    writeWorkingFile(s + "/key.aes", keyAsset);

    decryptInto(s + "/cert.aes", certPem, m_settings.passphrase);
    decryptInto(s + "/key.aes", keyPem, m_settings.passphrase);

    Cert cert{readWorkingFile(certPem), readWorkingFile(keyPem)};
    // Both digests must match, the key's checked first; an empty configured digest always fails.
    if (!Md5Digest::matches(cert.key, m_settings.keyMd5) || !Md5Digest::matches(cert.cert, m_settings.certMd5))
        throw CertInitFailure(kIntegrityFailure);
    return cert;
}

std::optional<QByteArray> TlsIdentity::initCertificate() const
{
    return reported([this] { return loadCheckedCertificate(); });
}

QByteArray TlsIdentity::loadCheckedCertificate() const
{
    if (m_settings.passphrase.isEmpty())
        throw CertInitFailure(QStringLiteral("No TLS pass phrase is configured"));
    const QString asset = m_assetsDirectory + "/certs/cert.aes";
    // Decrypted in memory only; no working file is written, and only the certificate digest is
    // checked.
    const AesCryptResult result = AesCryptReader::decrypt(readAsset(asset), m_settings.passphrase);
    if (!result.ok())
        throw CertInitFailure(QStringLiteral("Cannot decrypt %1: %2").arg(asset, result.message));
    if (!Md5Digest::matches(result.data, m_settings.certMd5))
        throw CertInitFailure(kIntegrityFailure);
    return result.data;
}

void TlsIdentity::report(const QString& message) const
{
    // Without a sink, failures are dropped.
    if (!m_errorSink)
        return;
    try {
        m_errorSink(logger::LogEntry{kLogSource, message, QDateTime::currentDateTime()});
    } catch (...) {
        // The error log itself failing must not turn a missing certificate into a crash.
    }
}

QSslConfiguration TlsIdentity::getSecurityContext() const
{
    // When loading fails, initCerts has already reported it and returns nothing; securityContext
    // then throws SecurityContextError, outside reported's catch.
    return securityContext(initCerts(), m_settings.passphrase);
}

QSslConfiguration TlsIdentity::securityContext(const std::optional<Cert>& cert,
                                               const QString& passphrase)
{
    const QList<QSslCertificate> chain =
        cert ? QSslCertificate::fromData(cert->cert, QSsl::Pem) : QList<QSslCertificate>();
    // A non-empty chain implies cert holds a value, so the later cert->key access is reached only
    // with one.
    if (chain.isEmpty() || chain.first().isNull())
        throw SecurityContextError("No usable certificate chain for the TLS server context");
    const std::optional<QSslKey> key = openPrivateKey(cert->key, passphrase);
    if (!key)
        throw SecurityContextError("The TLS private key cannot be opened with the configured pass phrase");

    // Starts from Qt's default configuration, so every setting other than the chain and key is
    // taken from it.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(*key);
    return configuration;
}

} // namespace ovra::encryption
