#pragma once

#include <QSslConfiguration>

#include <memory>

struct ssl_ctx_st;

namespace ovra::http::detail {

// An OpenSSL server context made from a Qt server configuration (certificate chain and key), for
// TlsSocket. Only configurations that need nothing but that are taken: one that verifies
// client certificates, or names protocols or ciphers of its own, stays with QSslSocket.
class TlsServerContext {
public:
    // Null when the configuration cannot be served this way.
    static std::shared_ptr<TlsServerContext> create(const QSslConfiguration& configuration);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    ssl_ctx_st* handle() const { return m_ctx; }

private:
    explicit TlsServerContext(ssl_ctx_st* ctx) : m_ctx(ctx) {}
    ssl_ctx_st* m_ctx;
};

} // namespace ovra::http::detail
