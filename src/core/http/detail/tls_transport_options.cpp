#include "core/http/detail/tls_transport_options.h"

#include <openssl/ssl.h>

namespace ovra::http::detail {

namespace {

// Records are decrypted straight out of a read-ahead buffer this large, so one read() brings
// several 16 KiB records instead of two system calls per record.
constexpr long kReadAheadBytes = 128 * 1024;

} // namespace

void applyTransportOptions(ssl_ctx_st* ctx, int minimumVersion)
{
    SSL_CTX_set_min_proto_version(ctx, minimumVersion);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_read_ahead(ctx, 1);
    SSL_CTX_set_default_read_buffer_len(ctx, kReadAheadBytes);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
}

} // namespace ovra::http::detail
