/*
 * Checks the response parser, which is built with a header limit and a body limit and keeps the
 * body for takeBody. feed returns the bytes consumed and stops after the head, so callers feed
 * again from the returned offset. finishAtEof closes a body that is delimited by the connection,
 * or reports truncation. reset separates consecutive messages, and setNoBody makes the head alone
 * a complete answer.
 */
#include "core/http/http_response_parser.h"
#include "core/http/http_serializer.h"

#include <gtest/gtest.h>

using namespace ovra::http;

namespace {
constexpr std::uint32_t kHeaderLimit = 1024;
// The body cap; a declared 65-byte body exceeds it by one.
constexpr qint64 kBodyLimit = 64;
} // namespace

TEST(HttpResponseParser, CollectsStatusHeadersAndBody)
{
    struct Case {
        const char* name;
        QByteArray wire;
        int status;
        QByteArray body;
        bool keepAlive;
    };
    // "no reason" shows that a status line with an empty reason phrase is accepted.
    const QList<Case> cases = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nFINISHED", 200, "FINISHED", true},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nOK\r\n0\r\n\r\n", 200, "OK", true},
        {"close", "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", 403, "", false},
        {"no reason", "HTTP/1.1 204 \r\n\r\n", 204, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponseParser parser(kHeaderLimit, kBodyLimit);
        qsizetype offset = 0;
        // Each feed starts at the first unconsumed byte; head and body take separate calls, and
        // four calls are more than any case needs.
        for (int i = 0; i < 4 && !parser.messageComplete(); ++i)
            offset += parser.feed(QByteArrayView(c.wire).sliced(offset));
        ASSERT_TRUE(parser.messageComplete()) << parser.errorString().toStdString();
        // The parser consumed the whole wire, the chunk terminator included.
        EXPECT_EQ(offset, c.wire.size());
        EXPECT_EQ(parser.status(), c.status);
        EXPECT_EQ(parser.keepAlive(), c.keepAlive);
        EXPECT_EQ(parser.takeBody(), c.body);
    }
}

TEST(HttpResponseParser, BodyDelimitedByEndOfConnection)
{
    HttpResponseParser parser(kHeaderLimit, kBodyLimit);
    const QByteArray wire = "HTTP/1.1 200 OK\r\n\r\ntrue";
    // Without Content-Length or chunked coding, the body runs until the connection ends, so even
    // after "true" is consumed the message stays open.
    qsizetype used = parser.feed(wire);
    used += parser.feed(QByteArrayView(wire).sliced(used));
    EXPECT_FALSE(parser.messageComplete());
    // The end of stream is what completes a body of this kind.
    parser.finishAtEof();
    EXPECT_TRUE(parser.messageComplete());
    EXPECT_EQ(parser.takeBody(), "true");
}

TEST(HttpResponseParser, TruncatedAndOversizedResponsesFail)
{
    HttpResponseParser cut(kHeaderLimit, kBodyLimit);
    // 10 bytes are declared and only 6 arrive before EOF, which yields Truncated.
    cut.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    cut.feed("abc");
    cut.finishAtEof();
    EXPECT_EQ(cut.error(), HttpParseError::Truncated);

    HttpResponseParser big(kHeaderLimit, kBodyLimit);
    // 65 bytes declared against a 64-byte cap.
    const QByteArray wire = "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n" + QByteArray(65, 'x');
    const qsizetype used = big.feed(wire);
    big.feed(QByteArrayView(wire).sliced(used));
    EXPECT_EQ(big.error(), HttpParseError::BodyTooLarge);

    // An EOF with nothing received is also Truncated, not an empty success.
    HttpResponseParser none(kHeaderLimit, kBodyLimit);
    none.finishAtEof();
    EXPECT_EQ(none.error(), HttpParseError::Truncated);
}

TEST(HttpResponseParser, InterimContinueIsAMessageOfItsOwn)
{
    HttpResponseParser parser(kHeaderLimit, kBodyLimit);
    // An interim 100 response followed by the final 200, both in one buffer.
    const QByteArray wire = QByteArray(kContinueResponse.data(), kContinueResponse.size())
        + "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK";
    // The single feed stops at the end of the 100 response, which completes as a message of its
    // own.
    const qsizetype used = parser.feed(wire);
    ASSERT_TRUE(parser.messageComplete());
    EXPECT_EQ(parser.status(), 100);
    // reset is required before the final response can be parsed.
    parser.reset();
    qsizetype more = parser.feed(QByteArrayView(wire).sliced(used));
    more += parser.feed(QByteArrayView(wire).sliced(used + more));
    ASSERT_TRUE(parser.messageComplete());
    EXPECT_EQ(parser.status(), 200);
    EXPECT_EQ(parser.takeBody(), "OK");
}

TEST(HttpResponseParser, AnswerToHeadHasNoBody)
{
    HttpResponseParser parser(kHeaderLimit, kBodyLimit);
    // Set before feeding, this makes the head complete the message; the declared 1000 bytes are
    // never expected.
    parser.setNoBody();
    parser.feed("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    EXPECT_TRUE(parser.messageComplete());
}
