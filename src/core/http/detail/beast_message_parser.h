#pragma once

// Private to the HTTP layer: the only place besides the serializer that sees Boost.Beast.

#include "core/http/http_headers.h"
#include "core/http/http_parse_error.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>

namespace ovra::http::detail {

namespace bhttp = boost::beast::http;
using BeastStringView = boost::beast::string_view;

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
        : m_maxStartLine(maxStartLineBytes), m_sink(std::move(sink))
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
                       boost::system::error_code&) override
    {
        headers.append(toBytes(name), toBytes(value));
    }

    void on_header_impl(boost::system::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, boost::system::error_code&) override {}

    std::size_t on_body_impl(BeastStringView body, boost::system::error_code&) override
    {
        m_sink(QByteArrayView(body.data(), qsizetype(body.size())));
        return body.size();
    }

    void on_chunk_header_impl(std::uint64_t, BeastStringView, boost::system::error_code&) override {}

    std::size_t on_chunk_body_impl(std::uint64_t, BeastStringView body, boost::system::error_code&) override
    {
        m_sink(QByteArrayView(body.data(), qsizetype(body.size())));
        return body.size();
    }

    void on_finish_impl(boost::system::error_code&) override {}

private:
    std::uint32_t m_maxStartLine;
    BodySink m_sink;
};

inline HttpParseError classify(const boost::system::error_code& ec, bool startLineTooLong)
{
    if (startLineTooLong)
        return HttpParseError::RequestLineTooLong;
    if (ec == bhttp::error::header_limit)
        return HttpParseError::HeaderTooLarge;
    if (ec == bhttp::error::body_limit)
        return HttpParseError::BodyTooLarge;
    if (ec == bhttp::error::partial_message)
        return HttpParseError::Truncated;
    return HttpParseError::Malformed;
}

// Feeds one buffer: stops after the head, at the end of the message, or on error.
// Returns the bytes consumed; sets `error`/`errorText` on failure.
template <bool isRequest>
qsizetype feedBeast(BeastMessageParser<isRequest>& parser, QByteArrayView data,
                    HttpParseError& error, QString& errorText)
{
    qsizetype consumed = 0;
    const bool headWasDone = parser.is_header_done();
    while (consumed < data.size() && !parser.is_done()) {
        boost::system::error_code ec;
        const std::size_t n = parser.put(
            boost::asio::const_buffer(data.data() + consumed, std::size_t(data.size() - consumed)), ec);
        consumed += qsizetype(n);
        if (ec == bhttp::error::need_more)
            break;
        if (ec) {
            error = classify(ec, parser.startLineTooLong);
            errorText = QString::fromStdString(ec.message());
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
