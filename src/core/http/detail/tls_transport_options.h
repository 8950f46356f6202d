#pragma once

struct ssl_ctx_st;

namespace ovra::http::detail {

// What the server's and the client's OpenSSL contexts share: the lowest protocol version,
// partial writes from a buffer that may move between retries, read-ahead through one large
// buffer, and no renegotiation.
void applyTransportOptions(ssl_ctx_st* ctx, int minimumVersion);

} // namespace ovra::http::detail
