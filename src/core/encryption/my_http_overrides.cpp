/*
 * Holds one pinned certificate as DER bytes plus their SHA-256 digest, and a process-wide slot for
 * the active instance. The QSslCertificate and PEM entry points both lead to the private DER
 * constructor, which leaves both members empty when no certificate was found. install stores into
 * an atomic shared pointer. installed reads it and falls back to a shared instance that pins
 * nothing.
 */
#include "core/encryption/my_http_overrides.h"

#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <memory>

namespace ovra::encryption {
namespace {

// The DER form of the first certificate in PEM text; empty when there is none.
QByteArray firstDerOfPem(const QByteArray& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                 BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
    if (!certificate)
        return {};
    // Given a null buffer pointer, i2d_X509 allocates the DER buffer itself. The buffer is copied
    // into the QByteArray and then released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate.get(), &der);
    if (length <= 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return bytes;
}

std::atomic<std::shared_ptr<const MyHttpOverrides>> g_installed;

} // namespace

MyHttpOverrides::MyHttpOverrides() = default;

MyHttpOverrides::MyHttpOverrides(QSslCertificate instanceCertificate)
    : MyHttpOverrides(Der{instanceCertificate.isNull() ? QByteArray() : instanceCertificate.toDer()})
{
}

// The digest is taken only over non-empty DER, so an absent certificate leaves pinnedDigest empty.
MyHttpOverrides::MyHttpOverrides(Der instanceCertificate)
    : m_instanceDer(std::move(instanceCertificate.bytes)),
      m_pinnedDigest(m_instanceDer.isEmpty()
                         ? QByteArray()
                         : QCryptographicHash::hash(m_instanceDer, QCryptographicHash::Sha256))
{
}

MyHttpOverrides MyHttpOverrides::fromCertificate(const std::optional<QByteArray>& pem)
{
    if (!pem)
        return MyHttpOverrides();
    // A PEM text without a readable certificate gives empty DER and so pins nothing, just as an
    // absent PEM does.
    return MyHttpOverrides(Der{firstDerOfPem(*pem)});
}

QSslCertificate MyHttpOverrides::instanceCertificate() const
{
    return m_instanceDer.isEmpty() ? QSslCertificate() : QSslCertificate(m_instanceDer, QSsl::Der);
}

void MyHttpOverrides::install(std::shared_ptr<const MyHttpOverrides> overrides)
{
    g_installed.store(std::move(overrides));
}

std::shared_ptr<const MyHttpOverrides> MyHttpOverrides::installed()
{
    std::shared_ptr<const MyHttpOverrides> current = g_installed.load();
    if (!current) {
        // Built once on first use and shared by every caller while nothing is installed.
        static const auto nothingPinned = std::make_shared<const MyHttpOverrides>(MyHttpOverrides());
        return nothingPinned;
    }
    return current;
}

} // namespace ovra::encryption
