#pragma once

#include "core/http/http_parse_error.h"
#include "core/http/http_request_head.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace ovra::http {

// Parses one request at a time from bytes, with no socket involved. Body bytes (sized or
// chunked, de-framed) go to the sink as they are parsed; nothing of the body is kept here.
class HttpRequestParser {
public:
    using BodySink = std::function<void(QByteArrayView)>;

    HttpRequestParser(std::uint32_t maxHeaderBytes, std::uint32_t maxRequestLineBytes, BodySink sink);
    ~HttpRequestParser();
    HttpRequestParser(const HttpRequestParser&) = delete;
    HttpRequestParser& operator=(const HttpRequestParser&) = delete;

    // Consumes a prefix of `data` and returns its length; the caller keeps the rest and presents
    // it again with more bytes appended. Stops right after the head, at the end of the message and
    // on an error, so the caller can act in between.
    qsizetype feed(QByteArrayView data);

    bool hasStarted() const { return m_started; }
    bool headComplete() const;
    bool messageComplete() const;
    HttpParseError error() const { return m_error; }
    QString errorString() const { return m_errorText; }

    // Valid once headComplete().
    const HttpRequestHead& head() const { return m_head; }
    quint64 bodyBytesParsed() const { return m_bodyBytes; }

    // Forgets the finished message so the next one on the same connection can be parsed.
    void reset();

private:
    struct Impl;
    void fail(HttpParseError error, const QString& text);

    std::uint32_t m_maxHeaderBytes;
    std::uint32_t m_maxRequestLineBytes;
    BodySink m_sink;
    std::unique_ptr<Impl> d;
    HttpRequestHead m_head;
    HttpParseError m_error = HttpParseError::None;
    QString m_errorText;
    quint64 m_headBytesConsumed = 0;
    quint64 m_bodyBytes = 0;
    bool m_started = false;
};

} // namespace ovra::http
