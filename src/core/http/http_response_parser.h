#pragma once

#include "core/http/http_headers.h"
#include "core/http/http_parse_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

namespace ovra::http {

// Parses one response from bytes and collects its (small, bounded) body.
class HttpResponseParser {
public:
    HttpResponseParser(std::uint32_t maxHeaderBytes, qint64 maxBodyBytes);
    ~HttpResponseParser();
    HttpResponseParser(const HttpResponseParser&) = delete;
    HttpResponseParser& operator=(const HttpResponseParser&) = delete;

    // As HttpRequestParser::feed: consumes a prefix, stops after the head and at the end.
    qsizetype feed(QByteArrayView data);
    // The connection ended: completes a body delimited by the end of the connection, or fails.
    void finishAtEof();
    // The response answers a HEAD request: it has no body whatever its length says.
    void setNoBody();

    bool hasStarted() const { return m_started; }
    bool headComplete() const;
    bool messageComplete() const;
    bool keepAlive() const;
    HttpParseError error() const { return m_error; }
    QString errorString() const { return m_errorText; }

    int status() const;
    const HttpHeaders& headers() const;
    QByteArray takeBody() { return std::exchange(m_body, {}); }

    void reset();

private:
    struct Impl;
    std::uint32_t m_maxHeaderBytes;
    qint64 m_maxBodyBytes;
    std::unique_ptr<Impl> d;
    QByteArray m_body;
    HttpParseError m_error = HttpParseError::None;
    QString m_errorText;
    quint64 m_headBytesConsumed = 0;
    bool m_started = false;
};

} // namespace ovra::http
