/*
 * Wraps a message parser in request mode and adds limits and rules of its own: a bounded request
 * line, a bounded head, and only plain chunked as a transfer coding. feed() hands bytes to the
 * parser and, once the head is complete, copies it into m_head. Body bytes pass through a counting
 * sink on their way to the caller's BodySink. reset() rebuilds all state and must run before the
 * next message on a connection, since feed() takes nothing after a message has completed or
 * failed.
 */
#include "core/http/http_request_parser.h"

#include "core/http/detail/beast_message_parser.h"

namespace ovra::http {

struct HttpRequestParser::Impl {
    detail::BeastMessageParser<true> parser;
};

HttpRequestParser::HttpRequestParser(std::uint32_t maxHeaderBytes, std::uint32_t maxRequestLineBytes,
                                     BodySink sink)
    : m_maxHeaderBytes(maxHeaderBytes), m_maxRequestLineBytes(maxRequestLineBytes), m_sink(std::move(sink))
{
    reset();
}

HttpRequestParser::~HttpRequestParser() = default;

void HttpRequestParser::reset()
{
    // The lambda captures this; it counts every body byte before forwarding it, and the count
    // holds even when no sink is set.
    auto sink = [this](QByteArrayView piece) {
        m_bodyBytes += quint64(piece.size());
        if (m_sink)
            m_sink(piece);
    };
    // Replacing the parser drops any state left from the previous message.
    d.reset(new Impl{detail::BeastMessageParser<true>(m_maxHeaderBytes, m_maxRequestLineBytes, sink)});
    m_head = {};
    m_error = HttpParseError::None;
    m_errorText.clear();
    m_headBytesConsumed = 0;
    m_bodyBytes = 0;
    m_started = false;
}

bool HttpRequestParser::headComplete() const
{
    return d->parser.is_header_done();
}

bool HttpRequestParser::messageComplete() const
{
    // A parser that reached its end still counts as incomplete once one of this class's own checks
    // failed, such as the check for an unsupported transfer coding.
    return m_error == HttpParseError::None && d->parser.is_done();
}

void HttpRequestParser::fail(HttpParseError error, const QString& text)
{
    m_error = error;
    m_errorText = text;
}

qsizetype HttpRequestParser::feed(QByteArrayView data)
{
    // Returns 0 for a failed or finished message, so the caller must call reset() first; empty
    // input does nothing and leaves m_started unchanged.
    if (m_error != HttpParseError::None || messageComplete() || data.isEmpty())
        return 0;
    m_started = true;
    auto& p = d->parser;
    const bool headWasDone = p.is_header_done();

    // The request line has its own, smaller bound: refuse it as soon as it cannot end in time.
    if (!headWasDone && p.method.isEmpty() && m_headBytesConsumed == 0) {
        // The window reaches two bytes past the bound, enough to see the CRLF that ends a line of
        // exactly the bound; with a bound of 8, a 20-byte feed is searched in its first 10 bytes
        // and fails if no LF is found there.
        const qsizetype window = qMin<qsizetype>(data.size(), qsizetype(m_maxRequestLineBytes) + 2);
        if (!data.first(window).contains('\n') && data.size() > qsizetype(m_maxRequestLineBytes)) {
            fail(HttpParseError::RequestLineTooLong, QStringLiteral("request line too long"));
            return 0;
        }
    }

    // Errors from the underlying parser land in m_error and m_errorText; the consumed count is
    // still returned so the caller knows how far the input was used.
    const qsizetype consumed = detail::feedBeast(p, data, m_error, m_errorText);
    if (m_error != HttpParseError::None)
        return consumed;

    // Head bookkeeping runs only for feeds that began before the head was done; later feeds go
    // straight to the body.
    if (!headWasDone) {
        m_headBytesConsumed += quint64(consumed);
        if (!p.is_header_done()) {
            // Counts both what the parser consumed and what it left waiting, so an endless head is
            // refused early: with a bound of 16384, 16000 consumed bytes plus 500 held back fail.
            if (m_headBytesConsumed + quint64(data.size() - consumed) > m_maxHeaderBytes)
                fail(HttpParseError::HeaderTooLarge, QStringLiteral("request head too large"));
            return consumed;
        }
        // A coding other than plain "chunked" would hand the handler encoded bytes, and an
        // unframed body would be read as the next request: refuse both.
        const QList<QByteArray> codings = p.headers.values("Transfer-Encoding");
        // Exactly one Transfer-Encoding field equal to "chunked", trimmed and compared without
        // case, passes; "gzip, chunked" or two separate fields fail as Malformed.
        if (!codings.isEmpty()
            && (codings.size() != 1 || !HttpHeaders::namesEqual(codings.first().trimmed(), "chunked"))) {
            fail(HttpParseError::Malformed, QStringLiteral("unsupported transfer coding"));
            return consumed;
        }
        // The head is copied only after these checks, so a refused request leaves m_head empty.
        m_head.method = p.method;
        m_head.target = p.target;
        m_head.version = p.version;
        m_head.headers = p.headers;
        m_head.chunked = p.chunked();
        m_head.keepAlive = p.keep_alive();
        if (const auto length = p.content_length())
            m_head.contentLength = *length;
        // Only HTTP/1.1 and later honour Expect: 100-continue; for version 10 the flag stays
        // false.
        m_head.expectsContinue = m_head.version >= 11
            && HttpHeaders::namesEqual(m_head.headers.value("Expect").trimmed(), "100-continue");
    }
    return consumed;
}

} // namespace ovra::http
