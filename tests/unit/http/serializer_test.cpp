/*
 * Checks that serializer output parses back unchanged, that a response head gets its reason phrase
 * from the status code, that chunk sizes are written as hex lines, and that the header and target
 * validators refuse text that could break the framing.
 */
#include "core/http/http_request_parser.h"
#include "core/http/http_serializer.h"

#include <gtest/gtest.h>

using namespace ovra::http;

TEST(HttpSerializer, RequestHeadRoundTripsThroughTheParser)
{
    HttpHeaders headers;
    headers.append("Host", "127.0.0.2:9091");
    headers.append("header", QString::fromUtf8("a ü.txt | 10 | 2 | 3 | Ab12Cd").toUtf8());
    headers.append("Transfer-Encoding", "chunked");
    // chunkHeader(3) writes the hex size and CRLF, and the chunk end and last-chunk constants
    // close the body.
    const QByteArray wire = serializeRequestHead("POST", "/", headers) + chunkHeader(3) + "abc"
        + QByteArray(kChunkEnd.data(), kChunkEnd.size()) + QByteArray(kLastChunk.data(), kLastChunk.size());
    // Fields follow the request line in the order they were appended.
    EXPECT_TRUE(wire.startsWith("POST / HTTP/1.1\r\nHost: 127.0.0.2:9091\r\n"));

    QByteArray body;
    HttpRequestParser parser(4096, 1024, [&](QByteArrayView p) { body.append(p); });
    qsizetype used = parser.feed(wire);
    // Two feeds are needed because the parser stops after the head.
    used += parser.feed(QByteArrayView(wire).sliced(used));
    ASSERT_TRUE(parser.messageComplete()) << parser.errorString().toStdString();
    EXPECT_EQ(used, wire.size());
    // The UTF-8 value survives the round trip byte for byte.
    EXPECT_EQ(parser.head().headers.value("header"), headers.value("header"));
    EXPECT_EQ(body, "abc");
}

TEST(HttpSerializer, ResponseHeadCarriesStatusAndReason)
{
    HttpHeaders headers;
    headers.append("Content-Length", "0");
    // The reason phrase comes from the code (403 gives "Forbidden"), and the head ends with an
    // empty line.
    EXPECT_EQ(serializeResponseHead(403, headers), "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    // 0x40000 is written as "40000" followed by CRLF.
    EXPECT_EQ(chunkHeader(0x40000), "40000\r\n");
}

TEST(HttpHeaders, RefusesNamesAndValuesThatWouldInjectFields)
{
    // Names containing a space or a colon, or empty names, are refused. Values containing CR/LF or
    // NUL are refused while UTF-8 is allowed, and a target containing a space is refused.
    EXPECT_TRUE(HttpHeaders::isValidName("header"));
    EXPECT_FALSE(HttpHeaders::isValidName("bad name"));
    EXPECT_FALSE(HttpHeaders::isValidName("a:b"));
    EXPECT_FALSE(HttpHeaders::isValidName(""));
    EXPECT_TRUE(HttpHeaders::isValidValue(QString::fromUtf8("ü | 1").toUtf8()));
    EXPECT_FALSE(HttpHeaders::isValidValue("x\r\nInjected: 1"));
    EXPECT_FALSE(HttpHeaders::isValidValue(QByteArray("a\0b", 3)));
    EXPECT_FALSE(isValidTarget("/a b"));
    EXPECT_TRUE(isValidTarget("/"));
}
