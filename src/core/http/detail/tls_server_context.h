#pragma once

#include <QSslConfiguration>

#include <memory>

struct ssl_ctx_st;

namespace ovra::http::detail {

// An OpenSSL server context for TlsSocket made from the certificate chain and private key that a
// Qt configuration carries: TLS 1.2 or later (1.3 or later when the configuration asks for it),
// OpenSSL's default ciphers, no client certificates.
class TlsServerContext {
public:
    // Null when the configuration has no usable certificate and key.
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
