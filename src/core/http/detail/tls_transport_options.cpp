#include "core/http/detail/tls_transport_options.h"

#include <openssl/ssl.h>

namespace ovra::http::detail {

namespace {

// With read-ahead one read() brings a whole record (header and body) instead of one call each.
// Its buffer stays at OpenSSL's minimum, about one record: before each record OpenSSL moves the
// unread rest of the buffer to its front (to align the payload), and with 128 KiB that moved
// every received byte about four times (callgrind: 261 M of 1,128 M instructions for 64 MiB).
constexpr long kReadAheadBytes = 0;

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
