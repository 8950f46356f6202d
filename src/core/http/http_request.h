#pragma once

#include "core/http/http_headers.h"

#include <QByteArray>

namespace ovra::http {

// What a client sends, apart from the body. "Host", "Content-Length" and
// "Transfer-Encoding" are added by the client.
struct HttpRequest {
    QByteArray method = "POST";
    QByteArray target = "/";
    HttpHeaders headers;
};

} // namespace ovra::http
