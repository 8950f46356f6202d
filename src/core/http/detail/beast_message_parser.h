#pragma once

// Private to the HTTP layer: the only place besides the serializer that sees Boost.Beast.

#include "core/http/http_headers.h"
#include "core/http/http_parse_error.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>

namespace ovra::http::detail {

namespace bhttp = boost::beast::http;
using BeastStringView = boost::beast::string_view;

// A chunk-size line (the size and its extensions) and the trailer after the last chunk are held
// whole until they end; past these (or past the head limit, when that is smaller) the message is
// refused, so a line or a trailer that never ends cannot fill memory.
constexpr std::uint32_t kMaxChunkLineBytes = 4 * 1024;
constexpr std::uint32_t kMaxTrailerBytes = 8 * 1024;

inline QByteArray toBytes(BeastStringView s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A Beast parser that hands the start line and fields to plain members and every body piece
// (sized or chunked) to a sink, so no body is ever kept here.
template <bool isRequest>
class BeastMessageParser final : public bhttp::basic_parser<isRequest> {
public:
    using BodySink = std::function<void(QByteArrayView)>;

    BeastMessageParser(std::uint32_t maxHeaderBytes, std::uint32_t maxStartLineBytes, BodySink sink)
        : m_maxStartLine(maxStartLineBytes),
          maxChunkLine(std::min(kMaxChunkLineBytes, maxHeaderBytes)),
          maxTrailer(std::min(kMaxTrailerBytes, maxHeaderBytes)),
          m_sink(std::move(sink))
    {
        this->header_limit(maxHeaderBytes);
        // Boost 1.74: body_limit(boost::none) rejects every sized body, so "no limit" is spelled out.
        this->body_limit(std::numeric_limits<std::uint64_t>::max());
        // Not eager until the head is done, so the caller sees the head before any body byte.
        this->eager(false);
    }

    QByteArray method, target, reason;
    int status = 0;
    int version = 11;
    HttpHeaders headers;
    bool startLineTooLong = false;
    QString framingProblem;  // set when a chunk extension or the trailer is past its bound
    const std::uint32_t maxChunkLine;
    const std::uint32_t maxTrailer;
    // Unconsumed bytes when Beast last asked for more: it must be given more than that next time
    // (the same bytes again trip its assertions, for example inside the last chunk).
    qsizetype waitingWith = -1;

    // Inside a chunked body, between chunks: what comes next is a chunk-size line (and after the
    // last one, the trailer).
    bool atChunkLine() const
    {
        return this->is_header_done() && this->chunked() && !this->is_done() && m_chunkLeft == 0;
    }

protected:
    void on_request_impl(bhttp::verb, BeastStringView methodText, BeastStringView targetText,
                         int httpVersion, boost::system::error_code& ec) override
    {
        if (methodText.size() + targetText.size() + 10 > m_maxStartLine) {
            startLineTooLong = true;
            ec = bhttp::error::bad_target;
            return;
        }
        method = toBytes(methodText);
        target = toBytes(targetText);
        version = httpVersion;
    }

    void on_response_impl(int code, BeastStringView reasonText, int httpVersion,
                          boost::system::error_code&) override
    {
        status = code;
        reason = toBytes(reasonText);
        version = httpVersion;
    }

    void on_field_impl(bhttp::field, BeastStringView name, BeastStringView value,
                       boost::system::error_code& ec) override
    {
        if (this->is_header_done()) {  // a trailer field
            m_trailerBytes += name.size() + value.size() + 4;
            if (m_trailerBytes > maxTrailer) {
                framingProblem = QStringLiteral("trailer too large");
                ec = bhttp::error::bad_chunk;
                return;
            }
        }
        headers.append(toBytes(name), toBytes(value));
    }

    void on_header_impl(boost::system::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, boost::system::error_code&) override {}

    std::size_t on_body_impl(BeastStringView body, boost::system::error_code&) override
    {
        m_sink(QByteArrayView(body.data(), qsizetype(body.size())));
        return body.size();
    }

    void on_chunk_header_impl(std::uint64_t size, BeastStringView extensions, boost::system::error_code& ec) override
    {
        m_chunkLeft = size;
        if (extensions.size() > maxChunkLine) {
            framingProblem = QStringLiteral("chunk extension too long");
            ec = bhttp::error::bad_chunk_extension;
        }
    }

    std::size_t on_chunk_body_impl(std::uint64_t, BeastStringView body, boost::system::error_code&) override
    {
        m_chunkLeft -= body.size();
        m_sink(QByteArrayView(body.data(), qsizetype(body.size())));
        return body.size();
    }

    void on_finish_impl(boost::system::error_code&) override {}

private:
    std::uint32_t m_maxStartLine;
    std::size_t m_trailerBytes = 0;
    std::uint64_t m_chunkLeft = 0;
    BodySink m_sink;
};

inline HttpParseError classify(const boost::system::error_code& ec, bool startLineTooLong,
                               bool chunkFramingTooLarge = false)
{
    if (startLineTooLong)
        return HttpParseError::RequestLineTooLong;
    if (chunkFramingTooLarge)
        return HttpParseError::ChunkFramingTooLarge;
    if (ec == bhttp::error::header_limit)
        return HttpParseError::HeaderTooLarge;
    if (ec == bhttp::error::body_limit)
        return HttpParseError::BodyTooLarge;
    if (ec == bhttp::error::partial_message)
        return HttpParseError::Truncated;
    return HttpParseError::Malformed;
}

// Where the next chunk-size line starts in `pending` (after the end of the chunk before).
inline QByteArrayView chunkLine(QByteArrayView pending)
{
    return pending.startsWith("\r\n") ? pending.sliced(2) : pending;
}

// What Beast holds back unparsed inside a chunked body is a chunk-size line that has not ended
// or, after the last chunk, the trailer: an error text once either is past its bound.
template <bool isRequest>
QString chunkFramingProblem(const BeastMessageParser<isRequest>& parser, QByteArrayView pending)
{
    if (!parser.atChunkLine())
        return {};
    const QByteArrayView rest = chunkLine(pending);
    const qsizetype end = rest.indexOf('\n');
    const qsizetype line = end < 0 ? rest.size() : end + 1;
    if (line > qsizetype(parser.maxChunkLine))
        return QStringLiteral("chunk extension too long");
    if (end >= 0 && rest.size() - line > qsizetype(parser.maxTrailer))
        return QStringLiteral("trailer too large");
    return {};
}

// True while `pending` holds the whole last-chunk line but not yet the end of the trailer. Beast
// 1.74 asserts on a last chunk presented again with fewer than five bytes ("0\r\n" + "c"), so it
// gets the last chunk only once the message can end in that call.
template <bool isRequest>
bool lastChunkIncomplete(const BeastMessageParser<isRequest>& parser, QByteArrayView pending)
{
    if (!parser.atChunkLine())
        return false;
    const QByteArrayView rest = chunkLine(pending);
    const qsizetype end = rest.indexOf('\n');
    if (end < 1)
        return false;
    qsizetype digits = 0;
    while (digits < end && rest[digits] == '0')
        ++digits;
    const bool lastChunk = digits > 0 && !std::isxdigit(static_cast<unsigned char>(rest[digits]));
    return lastChunk && !rest.sliced(end - 1).contains("\r\n\r\n");
}

// Feeds one buffer: stops after the head, at the end of the message, or on error.
// Returns the bytes consumed; sets `error`/`errorText` on failure.
template <bool isRequest>
qsizetype feedBeast(BeastMessageParser<isRequest>& parser, QByteArrayView data,
                    HttpParseError& error, QString& errorText)
{
    if ((parser.waitingWith >= 0 && data.size() <= parser.waitingWith) || lastChunkIncomplete(parser, data)) {
        if (const QString problem = chunkFramingProblem(parser, data); !problem.isEmpty()) {
            error = HttpParseError::ChunkFramingTooLarge;
            errorText = problem;
        }
        return 0;
    }
    parser.waitingWith = -1;
    qsizetype consumed = 0;
    const bool headWasDone = parser.is_header_done();
    while (consumed < data.size() && !parser.is_done()) {
        boost::system::error_code ec;
        const std::size_t n = parser.put(
            boost::asio::const_buffer(data.data() + consumed, std::size_t(data.size() - consumed)), ec);
        consumed += qsizetype(n);
        if (ec == bhttp::error::need_more) {
            parser.waitingWith = data.size() - consumed;
            const QString problem = chunkFramingProblem(parser, data.sliced(consumed));
            if (!problem.isEmpty()) {
                error = HttpParseError::ChunkFramingTooLarge;
                errorText = problem;
            }
            break;
        }
        if (ec) {
            error = classify(ec, parser.startLineTooLong, !parser.framingProblem.isEmpty());
            errorText = parser.framingProblem.isEmpty() ? QString::fromStdString(ec.message()) : parser.framingProblem;
            break;
        }
        if (!headWasDone && parser.is_header_done()) {
            parser.eager(true);
            break;
        }
        if (n == 0)
            break;
    }
    return consumed;
}

} // namespace ovra::http::detail
