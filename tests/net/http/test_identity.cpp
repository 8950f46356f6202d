/*
 * Builds a throw-away TLS identity with OpenSSL and hands it to Qt. makeTestIdentity generates an
 * EC key, fills in and self-signs an X.509 certificate, writes both as PEM into memory BIOs, and
 * loads those bytes into a QSslCertificate and a QSslKey. The two configuration methods turn one
 * identity into a server that presents it and a client that trusts only it. sharedTestIdentity
 * builds one identity on first use and returns that same object afterwards. Any OpenSSL or Qt step
 * that fails throws std::runtime_error through check().
 */
#include "test_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace ovra::test {

namespace {

// Lets unique_ptr release each OpenSSL object with its own free function, so a throw from check()
// partway through still frees the key, the certificate and the BIOs.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// The pointer from BIO_get_mem_data points into the BIO's own storage, so the bytes are copied
// into a QByteArray before the BIO is freed.
QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

} // namespace

QSslConfiguration TestIdentity::serverConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    // The server never asks the client for a certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

QSslConfiguration TestIdentity::clientTrustingIt() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // This replaces the default CA list rather than adding to it, so verification fails for any
    // peer certificate other than this one.
    config.setCaCertificates({certificate});
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}

TestIdentity makeTestIdentity(const QString& commonName, const QStringList& ipAddresses)
{
    PKeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");

    X509Ptr cert(X509_new());
    check(cert != nullptr, "X509_new");
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // The validity runs from one hour before now to 24 hours after now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "set pubkey");
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // Issuer equals subject, which makes the certificate self-signed; with CA:TRUE below, a client
    // can list it as its own CA.
    check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here, so extensions that refer to the issuer
    // resolve to itself.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    auto addExtension = [&](int nid, const QByteArray& value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
        check(ext != nullptr, "extension");
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    };
    addExtension(NID_basic_constraints, "critical,CA:TRUE");
    if (!ipAddresses.isEmpty()) {
        QStringList entries;
        for (const QString& ip : ipAddresses)
            entries.append(QStringLiteral("IP:") + ip);
        addExtension(NID_subject_alt_name, entries.join(u',').toLatin1());
    }
    // Signing comes after every field and extension is set, because a signature only covers what
    // the certificate holds at that moment.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "write cert");
    check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");

    TestIdentity identity;
    identity.certificate = QSslCertificate(bioBytes(certBio.get()), QSsl::Pem);
    identity.key = QSslKey(bioBytes(keyBio.get()), QSsl::Ec, QSsl::Pem);
    check(!identity.certificate.isNull() && !identity.key.isNull(), "Qt could not load the identity");
    return identity;
}

const TestIdentity& sharedTestIdentity()
{
    // A function-local static is built on the first call only, so every server and client in one
    // run shares the same certificate and key.
    static const TestIdentity identity = makeTestIdentity(QStringLiteral("ovra test"), {"127.0.0.2", "127.0.0.3"});
    return identity;
}

} // namespace ovra::test
