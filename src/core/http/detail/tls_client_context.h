#pragma once

#include <memory>
#include <mutex>

struct ssl_ctx_st;

namespace ovra::http::detail {

// The OpenSSL client context of TlsSocket: TLS 1.2 or later, read-ahead, and a peer check inside
// the handshake that accepts exactly the certificate pinned on the socket, or else a chain the
// system trusts for the address connected to. One per process, shared by every client socket.
class TlsClientContext {
public:
    // Null when OpenSSL cannot make one.
    static std::shared_ptr<TlsClientContext> shared();
    ~TlsClientContext();
    TlsClientContext(const TlsClientContext&) = delete;
    TlsClientContext& operator=(const TlsClientContext&) = delete;

    ssl_ctx_st* handle() const { return m_ctx; }
    // Loads the system's trust anchors into the context, the first time only: a pinned peer
    // never needs them, and reading them costs more than a whole batch of small files.
    void trustSystemAnchors();

private:
    explicit TlsClientContext(ssl_ctx_st* ctx) : m_ctx(ctx) {}
    ssl_ctx_st* m_ctx;
    std::once_flag m_anchorsLoaded;
};

} // namespace ovra::http::detail
