#include "core/http/detail/tls_client_context.h"

#include "core/http/detail/tls_transport_options.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/ssl.h>

#include <mutex>

namespace ovra::http::detail {

namespace {

bool isPinned(X509_STORE_CTX* store)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* pin = ssl ? static_cast<const QByteArray*>(SSL_get_app_data(ssl)) : nullptr;
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (!pin || pin->isEmpty() || !leaf)
        return false;
    unsigned char* der = nullptr;
    const int length = i2d_X509(leaf, &der);
    const bool pinned = length > 0
        && QCryptographicHash::hash(QByteArrayView(der, length), QCryptographicHash::Sha256) == *pin;
    OPENSSL_free(der);
    return pinned;
}

// The whole decision on the peer, taken inside the handshake so that a refused peer never sees
// the client finish it: exactly the pinned certificate (the socket's pin is the SSL object's
// app data), or else a chain the system trusts for the address connected to.
int verifyPeer(X509_STORE_CTX* store, void* context)
{
    if (isPinned(store)) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    static_cast<TlsClientContext*>(context)->trustSystemAnchors();
    return X509_verify_cert(store) == 1 ? 1 : 0;
}

} // namespace

std::shared_ptr<TlsClientContext> TlsClientContext::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<TlsClientContext> current;
    std::lock_guard lock(mutex);
    if (auto context = current.lock())
        return context;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        ERR_clear_error();
        return nullptr;
    }
    std::shared_ptr<TlsClientContext> context(new TlsClientContext(ctx));
    applyTransportOptions(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(ctx, verifyPeer, context.get());
    current = context;
    return context;
}

void TlsClientContext::trustSystemAnchors()
{
    // Loaded at start before, where parsing the system bundle was half of all the work of an
    // `ovra send` of 200 small files (240 M of 479 M instructions under callgrind).
    std::call_once(m_anchorsLoaded, [this] {
        if (SSL_CTX_set_default_verify_paths(m_ctx) != 1)
            ERR_clear_error();
    });
}

TlsClientContext::~TlsClientContext()
{
    SSL_CTX_free(m_ctx);
}

} // namespace ovra::http::detail
