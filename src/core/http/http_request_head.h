#pragma once

#include "core/http/http_headers.h"

#include <QByteArray>

#include <optional>

namespace ovra::http {

// The parsed head of one request, as a server handler sees it.
struct HttpRequestHead {
    QByteArray method;
    QByteArray target;
    int version = 11;  // 10 for HTTP/1.0, 11 for HTTP/1.1
    HttpHeaders headers;
    std::optional<quint64> contentLength;  // absent for chunked bodies and bodiless requests
    bool chunked = false;
    bool keepAlive = true;
    bool expectsContinue = false;  // "Expect: 100-continue"

    bool hasBody() const { return chunked || contentLength.value_or(0) > 0; }
};

} // namespace ovra::http
