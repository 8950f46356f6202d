/*
 * Builds a server SSL_CTX from a Qt TLS configuration. The chain (or the lone local certificate)
 * and the private key are rejected up front when missing or opaque, then passed to OpenSSL as PEM
 * text through memory BIOs. The context is held by a shared_ptr from the moment it is made, so
 * each failure path frees it through the destructor.
 */
#include "core/http/detail/tls_server_context.h"

#include "core/http/detail/tls_transport_options.h"

#include "core/http/http_log.h"

#include <QSslCertificate>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace ovra::http::detail {

namespace {

int minimumVersion(QSsl::SslProtocol protocol)
{
    // Only the two TLS 1.3 protocol values raise the floor; every other value gives TLS 1.2.
    return protocol == QSsl::TlsV1_3 || protocol == QSsl::TlsV1_3OrLater ? TLS1_3_VERSION : TLS1_2_VERSION;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

BioPtr memoryBio(const QByteArray& pem)
{
    return BioPtr(BIO_new_mem_buf(pem.constData(), int(pem.size())));
}

} // namespace

std::shared_ptr<TlsServerContext> TlsServerContext::create(const QSslConfiguration& configuration)
{
    const int version = minimumVersion(configuration.protocol());
    QList<QSslCertificate> chain = configuration.localCertificateChain();
    if (chain.isEmpty() && !configuration.localCertificate().isNull())
        chain = {configuration.localCertificate()};
    const QSslKey key = configuration.privateKey();
    // An opaque key has no PEM form that could be handed to OpenSSL, so it counts as unusable.
    if (chain.isEmpty() || key.isNull() || key.algorithm() == QSsl::Opaque) {
        qCWarning(lcOvraHttp) << "TLS identity without a certificate or a usable key";
        return nullptr;
    }

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        return nullptr;
    std::shared_ptr<TlsServerContext> context(new TlsServerContext(ctx));
    applyTransportOptions(ctx, version);

    bool ok = true;
    for (qsizetype i = 0; ok && i < chain.size(); ++i) {
        BioPtr bio = memoryBio(chain[i].toPem());
        X509* certificate = bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
        if (!certificate) {
            ok = false;
        } else if (i == 0) {
            ok = SSL_CTX_use_certificate(ctx, certificate) == 1;
            X509_free(certificate);
        } else {
            ok = SSL_CTX_add_extra_chain_cert(ctx, certificate) == 1;  // takes the certificate
            if (!ok)
                X509_free(certificate);
        }
    }
    if (ok) {
        // The key is held decrypted in memory already; the PEM text is only a carrier.
        BioPtr bio = memoryBio(key.toPem());
        EVP_PKEY* pkey = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
        // SSL_CTX_check_private_key confirms that the key matches the leaf set above.
        ok = pkey && SSL_CTX_use_PrivateKey(ctx, pkey) == 1 && SSL_CTX_check_private_key(ctx) == 1;
        EVP_PKEY_free(pkey);
    }
    if (!ok) {
        qCWarning(lcOvraHttp) << "TLS identity not usable by OpenSSL";
        // Empties OpenSSL's per-thread error queue, so these failures are not reported by a later
        // call on this thread.
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

TlsServerContext::~TlsServerContext()
{
    SSL_CTX_free(m_ctx);
}

} // namespace ovra::http::detail
