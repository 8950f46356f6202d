#pragma once

#include "core/http/http_headers.h"

#include <QByteArray>

namespace ovra::http {

// A complete response with a small body: what a server handler answers and what a client receives.
// A handler never sets "Content-Length" or "Transfer-Encoding"; the layer frames the body.
struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
};

} // namespace ovra::http
