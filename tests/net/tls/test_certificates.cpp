/*
 * Builds throwaway certificates with OpenSSL and hands them over as Qt objects. make creates a
 * fresh P-256 key and an X.509 v3 certificate, signs it with its own key or an issuer's, and
 * reloads both through PEM into QSslCertificate and QSslKey. The three public functions only
 * choose make's arguments. Any failing OpenSSL step throws std::runtime_error naming that step.
 */
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace ovra::test {
namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* cert, X509* issuer, int nid, const QString& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are set in the context so that extensions derived from them, such as the
    // subject key identifier hash, can be computed. The nodb call means no config database is used
    // for value lookups.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.toLatin1().constData());
    check(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension");
    // X509_add_ext stores its own copy, so the built extension is freed here.
    X509_EXTENSION_free(ext);
}

QByteArray toPem(int (*write)(BIO*, void*), void* object)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    check(write(bio.get(), object) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data pointer aims into the BIO's buffer, and QByteArray copies it before the BIO is
    // freed.
    return QByteArray(data, int(size));
}

TestIdentity make(const QString& commonName, const QStringList& ipAddresses, bool authority,
                  const TestIdentity* issuer)
{
    PKey key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    check(key != nullptr, "key");
    Cert cert(X509_new(), X509_free);
    // Version value 2 means X.509 v3, which the extensions below require.
    check(cert != nullptr && X509_set_version(cert.get(), 2) == 1, "version");

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the 16-byte serial positive when it is encoded as an ASN.1
    // integer.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    check(BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr, "serial");
    BN_free(number);

    // The validity window starts a day ago, which tolerates clock skew, and ends 30 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.toUtf8().constData()),
                               -1, -1, 0);
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    Cert issuerCert(nullptr, X509_free);
    PKey issuerKey(nullptr, EVP_PKEY_free);
    if (issuer != nullptr) {
        // The issuer exists only as Qt objects, so it goes back through PEM to an OpenSSL
        // certificate and key, which supply its name and the signature.
        const QByteArray certPem = issuer->certificate.toPem();
        const QByteArray keyPem = issuer->key.toPem();
        std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new_mem_buf(certPem.constData(), int(certPem.size())), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())), BIO_free);
        issuerCert.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
        issuerKey.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
        check(issuerCert && issuerKey, "issuer");
        check(X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert.get())) == 1, "issuer name");
    } else {
        check(X509_set_issuer_name(cert.get(), name) == 1, "issuer name");
    }
    // A self-signed certificate is its own signer, and the extension context uses the same issuer
    // as the signature.
    X509* signer = issuerCert ? issuerCert.get() : cert.get();

    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        QStringList names;
        for (const QString& ip : ipAddresses)
            names << "IP:" + ip;
        if (!names.isEmpty())
            addExtension(cert.get(), signer, NID_subject_alt_name, names.join(','));
    }
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    check(X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256()) > 0, "sign");

    // Capture-less lambdas convert to the function pointer type that toPem takes.
    const QByteArray certPem = toPem([](BIO* b, void* x) { return PEM_write_bio_X509(b, static_cast<X509*>(x)); },
                                     cert.get());
    const QByteArray keyPem = toPem(
        [](BIO* b, void* k) {
            return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
        },
        key.get());
    TestIdentity identity{QSslCertificate(certPem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
    // Qt parses the PEM again, and a null result would mean Qt could not read what OpenSSL wrote.
    check(!identity.certificate.isNull() && !identity.key.isNull(), "Qt import");
    return identity;
}

} // namespace

TestIdentity makeSelfSigned(const QString& commonName, const QStringList& ipAddresses)
{
    return make(commonName, ipAddresses, false, nullptr);
}

TestIdentity makeAuthority(const QString& commonName)
{
    return make(commonName, {}, true, nullptr);
}

TestIdentity makeSignedBy(const TestIdentity& authority, const QString& commonName,
                          const QStringList& ipAddresses)
{
    return make(commonName, ipAddresses, false, &authority);
}

} // namespace ovra::test
