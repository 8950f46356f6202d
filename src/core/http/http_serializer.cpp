/*
 * Produces HTTP/1.1 wire text with Beast. Each head is built on an empty-body message, and the
 * serializer's buffers are copied into one QByteArray until the header is done. Chunk headers are
 * the size in hex followed by CRLF. isValidTarget rejects targets that would break the request
 * line.
 */
#include "core/http/http_serializer.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>

namespace ovra::http {

namespace {

namespace bhttp = boost::beast::http;

boost::beast::string_view view(QByteArrayView bytes)
{
    // Wraps the bytes without copying, so the view is only valid while they live.
    return {bytes.data(), std::size_t(bytes.size())};
}

template <bool isRequest>
QByteArray serializeHead(bhttp::message<isRequest, bhttp::empty_body>& message)
{
    QByteArray out;
    bhttp::serializer<isRequest, bhttp::empty_body> serializer{message};
    // With split set, the serializer stops once the header is produced.
    serializer.split(true);
    boost::system::error_code ec;
    // On a serializer error the loop ends and the text produced so far is returned.
    while (!ec && !serializer.is_header_done()) {
        serializer.next(ec, [&](boost::system::error_code&, const auto& buffers) {
            std::size_t n = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                out.append(static_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
                n += buffer.size();
            }
            // Marks the bytes as written so the next call yields the following buffers.
            serializer.consume(n);
        });
    }
    return out;
}

} // namespace

QByteArray serializeRequestHead(QByteArrayView method, QByteArrayView target, const HttpHeaders& headers)
{
    bhttp::request<bhttp::empty_body> request;
    request.version(11);
    request.method_string(view(method));
    request.target(view(target));
    // insert keeps repeated names, in the order given.
    for (const auto& [name, value] : headers.entries())
        request.insert(view(name), view(value));
    return serializeHead(request);
}

QByteArray serializeResponseHead(int status, const HttpHeaders& headers)
{
    bhttp::response<bhttp::empty_body> response;
    response.version(11);
    response.result(unsigned(status));
    for (const auto& [name, value] : headers.entries())
        response.insert(view(name), view(value));
    return serializeHead(response);
}

QByteArray chunkHeader(qint64 size)
{
    // For example, 6699 becomes "1a2b\r\n".
    return QByteArray::number(size, 16) + "\r\n";
}

bool isValidTarget(QByteArrayView target)
{
    if (target.isEmpty())
        return false;
    // Bytes of 0x80 and above pass because of the unsigned cast; space, control bytes and DEL
    // fail.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace ovra::http
