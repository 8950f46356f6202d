#pragma once

#include <memory>

struct ssl_ctx_st;

namespace ovra::http::detail {

// The OpenSSL client context of TlsSocket: TLS 1.2 or later, read-ahead, and a peer check inside
// the handshake that accepts a chain the system trusts for the address connected to, or else
// exactly the certificate pinned on the socket. One per process, shared by every client socket.
class TlsClientContext {
public:
    // Null when OpenSSL cannot make one.
    static std::shared_ptr<TlsClientContext> shared();
    ~TlsClientContext();
    TlsClientContext(const TlsClientContext&) = delete;
    TlsClientContext& operator=(const TlsClientContext&) = delete;

    ssl_ctx_st* handle() const { return m_ctx; }

private:
    explicit TlsClientContext(ssl_ctx_st* ctx) : m_ctx(ctx) {}
    ssl_ctx_st* m_ctx;
};

} // namespace ovra::http::detail
