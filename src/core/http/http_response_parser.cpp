/*
 * Wraps a Beast response parser and collects the de-framed body into one bounded buffer. feed()
 * passes bytes to the shared feedBeast helper, which parses them and records any error. The body
 * then reaches m_body through the sink that reset() installs. A response whose body ends with the
 * connection is completed by finishAtEof(). Every new response needs reset(), which builds a fresh
 * parser and clears the body, error and counters.
 */
#include "core/http/http_response_parser.h"

#include "core/http/detail/beast_message_parser.h"

namespace ovra::http {

struct HttpResponseParser::Impl {
    detail::BeastMessageParser<false> parser;
};

HttpResponseParser::HttpResponseParser(std::uint32_t maxHeaderBytes, qint64 maxBodyBytes)
    : m_maxHeaderBytes(maxHeaderBytes), m_maxBodyBytes(maxBodyBytes)
{
    reset();
}

HttpResponseParser::~HttpResponseParser() = default;

void HttpResponseParser::reset()
{
    auto sink = [this](QByteArrayView piece) { m_body.append(piece); };
    // The parser is rebuilt rather than cleared, so each response starts from a fresh message
    // state with the body limit set again below.
    d.reset(new Impl{detail::BeastMessageParser<false>(m_maxHeaderBytes, m_maxHeaderBytes, sink)});
    d->parser.body_limit(std::uint64_t(m_maxBodyBytes));
    m_body.clear();
    m_error = HttpParseError::None;
    m_errorText.clear();
    m_headBytesConsumed = 0;
    m_started = false;
}

void HttpResponseParser::setNoBody()
{
    // Takes effect only before any byte was parsed; after that the call does nothing.
    if (!d->parser.got_some())
        d->parser.skip(true);
}

bool HttpResponseParser::headComplete() const
{
    return d->parser.is_header_done();
}

bool HttpResponseParser::messageComplete() const
{
    return d->parser.is_done();
}

bool HttpResponseParser::keepAlive() const
{
    return d->parser.is_header_done() && d->parser.keep_alive();
}

int HttpResponseParser::status() const
{
    return d->parser.status;
}

const HttpHeaders& HttpResponseParser::headers() const
{
    return d->parser.headers;
}

qsizetype HttpResponseParser::feed(QByteArrayView data)
{
    if (m_error != HttpParseError::None || messageComplete() || data.isEmpty())
        return 0;
    m_started = true;
    auto& p = d->parser;
    const bool headWasDone = p.is_header_done();
    const qsizetype consumed = detail::feedBeast(p, data, m_error, m_errorText);
    // A body over its limit is dropped whole, so takeBody() never hands out a truncated one.
    if (m_error == HttpParseError::BodyTooLarge)
        m_body.clear();
    if (m_error == HttpParseError::None && !headWasDone && !p.is_header_done()) {
        m_headBytesConsumed += quint64(consumed);
        // Counts the unconsumed rest too: the parser holds back a head until it is complete. With
        // 8192 allowed, 8000 consumed and 300 waiting gives 8300, which is HeaderTooLarge.
        if (m_headBytesConsumed + quint64(data.size() - consumed) > m_maxHeaderBytes) {
            m_error = HttpParseError::HeaderTooLarge;
            m_errorText = QStringLiteral("response head too large");
        }
    }
    return consumed;
}

void HttpResponseParser::finishAtEof()
{
    if (m_error != HttpParseError::None || messageComplete())
        return;
    // Closing before any byte arrived is reported as Truncated rather than left to the parser.
    if (!d->parser.got_some()) {
        m_error = HttpParseError::Truncated;
        m_errorText = QStringLiteral("connection closed before a response");
        return;
    }
    boost::system::error_code ec;
    // put_eof ends a body delimited by the connection's end; for any other framing it reports an
    // error.
    d->parser.put_eof(ec);
    if (ec) {
        m_error = detail::classify(ec, false);
        m_errorText = QString::fromStdString(ec.message());
    }
}

} // namespace ovra::http
