/*
 * Checks the incremental HTTP request parser against wire bytes delivered in many different
 * splits. The Feeder harness behaves like a connection: it appends up to `step` new bytes to a
 * pending buffer, calls feed, and drops only the prefix that feed reports as consumed, so the rest
 * is presented again. It stops on completion or on an error. The parser gets a field-size limit, a
 * line-size limit and a sink that receives decoded body bytes. The tests cover exact consumption,
 * head fields and flags, pipelining after reset, and which error each bad input yields.
 */
#include "core/http/http_request_parser.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace ovra::http;

namespace {

// Field-size limit, passed first to the parser; the "huge field" and "many fields" cases are sized
// to land just past it.
constexpr std::uint32_t kHeaderLimit = 1024;
// Request-line limit, passed second; the long-line cases exceed it by the length of the target
// alone.
constexpr std::uint32_t kLineLimit = 256;

// Feeds `wire` in pieces of `step` bytes the way a connection does: unconsumed bytes are kept
// and presented again with the next piece. Returns the bytes left over after the message.
struct Feeder {
    QByteArray body;
    // The sink captures `this` and appends to this Feeder's `body`, which is declared first so it
    // is constructed before the parser can call into it.
    HttpRequestParser parser{kHeaderLimit, kLineLimit, [this](QByteArrayView p) { body.append(p); }};

    QByteArray run(const QByteArray& wire, qsizetype step)
    {
        QByteArray pending;
        qsizetype offset = 0;
        // An error or a finished message both end the loop, so a refused input never spins.
        while (!parser.messageComplete() && parser.error() == HttpParseError::None) {
            // Once the wire is used up, no bytes are added, but feed is still called on what is
            // pending; the parser stops after the head, so the body needs a further call.
            if (offset < wire.size()) {
                pending.append(wire.mid(offset, step));
                offset += step;
            }
            // feed returns how many leading bytes it took; only those are removed, and the
            // remainder is offered again with the next piece.
            const qsizetype used = parser.feed(pending);
            pending.remove(0, used);
            // No progress and no more input means the parser wants bytes that will never arrive,
            // so the loop must stop here.
            if (used == 0 && offset >= wire.size())
                break;
        }
        // The leftover is whatever is still pending plus any wire bytes never appended. With step
        // 1000 on the pipelined case, that is exactly the second request.
        return pending + wire.mid(offset);
    }
};

} // namespace

// Each wire is fed 1 byte at a time, 7 at a time and all at once, so any boundary inside a line,
// size or CRLF is exercised.
TEST(HttpRequestParser, SizedAndChunkedBodiesSurviveAnySplit)
{
    struct Case {
        const char* name;
        QByteArray wire;
        QByteArray body;
        bool chunked;
    };
    // In the chunked case, the chunk "1;ext=1" carries a single space and its extension is
    // skipped, and "b" is hex for 11 bytes. Decoded, that gives "hello" + " " + "0123456789x",
    // which is 17 bytes.
    const QList<Case> cases = {
        {"sized", "POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: 11\r\n\r\nhello world", "hello world", false},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\n1;ext=1\r\n \r\nb\r\n0123456789x\r\n0\r\n\r\n",
         "hello 0123456789x", true},
        {"chunked with trailer", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-T: 1\r\n\r\n",
         "abc", true},
        {"empty", "GET /x HTTP/1.1\r\nHost: a\r\n\r\n", "", false},
    };
    for (const Case& c : cases) {
        for (qsizetype step : {qsizetype(1), qsizetype(7), c.wire.size()}) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            Feeder f;
            // An empty leftover shows that even the final CRLF, and the trailer field, were
            // consumed.
            EXPECT_TRUE(f.run(c.wire, step).isEmpty());
            ASSERT_EQ(f.parser.error(), HttpParseError::None) << f.parser.errorString().toStdString();
            EXPECT_TRUE(f.parser.messageComplete());
            EXPECT_EQ(f.body, c.body);
            // The count is of decoded body bytes, so it is 17 for the chunked case and not the
            // size of the chunked wire.
            EXPECT_EQ(f.parser.bodyBytesParsed(), quint64(c.body.size()));
            EXPECT_EQ(f.parser.head().chunked, c.chunked);
        }
    }
}

// A single feed holding head and body takes only the head, so no body byte reaches the sink until
// feed is called again.
TEST(HttpRequestParser, StopsAfterTheHeadBeforeAnyBodyByte)
{
    Feeder f;
    const QByteArray wire = "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody";
    const qsizetype used = f.parser.feed(wire);
    EXPECT_TRUE(f.parser.headComplete());
    EXPECT_FALSE(f.parser.messageComplete());
    EXPECT_TRUE(f.body.isEmpty());
    // The second feed, on the bytes after the head, takes all 4 body bytes.
    EXPECT_EQ(f.parser.feed(QByteArrayView(wire).sliced(used)), 4);
    EXPECT_EQ(f.body, "body");
}

TEST(HttpRequestParser, HeadFieldsAreDeliveredAsSent)
{
    Feeder f;
    // The transfer header carries UTF-8 file names unescaped.
    const QByteArray name = QString::fromUtf8("Fotó ünd 名前.jpg").toUtf8();
    // Fed 5 bytes at a time, so the multi-byte UTF-8 characters are split across feeds.
    f.run("PUT /a/b?c=d HTTP/1.1\r\nHost: 127.0.0.2:9091\r\nheader: " + name
              + " | 10 | 1 | 10 | Ab12Cd\r\nX-Dup: 1\r\nx-dup: 2\r\nContent-Length: 0\r\n\r\n",
          5);
    ASSERT_TRUE(f.parser.messageComplete());
    const HttpRequestHead& head = f.parser.head();
    EXPECT_EQ(head.method, "PUT");
    EXPECT_EQ(head.target, "/a/b?c=d");
    // The lookup ignores case, and the value comes back byte for byte, UTF-8 and pipes included.
    EXPECT_EQ(head.headers.value("HEADER"), name + " | 10 | 1 | 10 | Ab12Cd");
    // Fields that differ only in case are kept as separate values, in the order they were sent.
    EXPECT_EQ(head.headers.values("X-DUP"), (QList<QByteArray>{"1", "2"}));
    EXPECT_EQ(head.contentLength, 0u);
    EXPECT_FALSE(head.hasBody());
    // HTTP/1.1 with no Connection field counts as keep-alive.
    EXPECT_TRUE(head.keepAlive);
}

TEST(HttpRequestParser, ConnectionAndExpectationFlags)
{
    struct Case {
        QByteArray wire;
        bool keepAlive;
        bool expectsContinue;
    };
    // The Expect value matches regardless of case, and it is ignored under HTTP/1.0. HTTP/1.0
    // keeps the connection open only when it asks for keep-alive, and "Connection: close" turns
    // keep-alive off under 1.1.
    const QList<Case> cases = {
        {"POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 1\r\n\r\n", true, true},
        {"POST / HTTP/1.1\r\nConnection: close\r\nContent-Length: 1\r\n\r\n", false, false},
        {"POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 1\r\n\r\n", false, false},
        {"POST / HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire.toStdString());
        Feeder f;
        // The declared body byte is never sent; the head alone completes, and only its flags are
        // checked.
        f.parser.feed(c.wire);
        ASSERT_TRUE(f.parser.headComplete());
        EXPECT_EQ(f.parser.head().keepAlive, c.keepAlive);
        EXPECT_EQ(f.parser.head().expectsContinue, c.expectsContinue);
    }
}

// Boost 1.74 rejected every sized body when no body limit was configured.
TEST(HttpRequestParser, LargeDeclaredLengthIsAccepted)
{
    Feeder f;
    // 5000000000 exceeds the 32-bit range, so the length has to be held exactly in 64 bits.
    const qsizetype used = f.parser.feed("POST / HTTP/1.1\r\nContent-Length: 5000000000\r\n\r\n");
    ASSERT_TRUE(f.parser.headComplete());
    EXPECT_EQ(f.parser.head().contentLength, 5'000'000'000u);
    EXPECT_GT(used, 0);
    // The whole 1 MiB is taken and passed to the sink, even though it is only a part of the
    // declared length.
    EXPECT_EQ(f.parser.feed(QByteArray(1 << 20, 'x')), 1 << 20);
    EXPECT_EQ(f.parser.error(), HttpParseError::None);
    EXPECT_EQ(f.body.size(), 1 << 20);
}

TEST(HttpRequestParser, PipelinedRequestsAreParsedOneAfterAnother)
{
    Feeder f;
    const QByteArray second = "POST /2 HTTP/1.1\r\nContent-Length: 2\r\n\r\nbb";
    // The step is larger than the wire, so both requests are pending at once, and the parser stops
    // at the end of the first.
    const QByteArray rest = f.run("POST /1 HTTP/1.1\r\nContent-Length: 2\r\n\r\naa" + second, 1000);
    EXPECT_EQ(rest, second);
    EXPECT_EQ(f.body, "aa");
    // reset is needed before the next message, and the sink's buffer is cleared because the sink
    // only appends.
    f.parser.reset();
    f.body.clear();
    EXPECT_TRUE(f.run(rest, 1000).isEmpty());
    EXPECT_EQ(f.parser.head().target, "/2");
    EXPECT_EQ(f.body, "bb");
}

TEST(HttpRequestParser, MalformedAndOversizedInputIsRefused)
{
    struct Case {
        const char* name;
        QByteArray wire;
        HttpParseError expected;
    };
    // "two lengths" shows that conflicting Content-Length fields are refused. "long line, no end"
    // is refused before any line end arrives. In "many fields", 6 bytes × 171 repetitions = 1026
    // bytes, which exceeds the 1024 limit.
    const QList<Case> cases = {
        {"garbage line", "GARBAGE\r\n\r\n", HttpParseError::Malformed},
        {"bad version", "GET / HTTP/2.0\r\n\r\n", HttpParseError::Malformed},
        {"space in target", "GET /a b HTTP/1.1\r\n\r\n", HttpParseError::Malformed},
        {"bad length", "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", HttpParseError::Malformed},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         HttpParseError::Malformed},
        {"unknown coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", HttpParseError::Malformed},
        {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", HttpParseError::Malformed},
        {"field without colon", "GET / HTTP/1.1\r\nNoColon\r\n\r\n", HttpParseError::Malformed},
        {"binary", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + QByteArray(100, '\0'),
         HttpParseError::Malformed},
        {"long line, no end", "GET /" + QByteArray(kLineLimit + 10, 'a'), HttpParseError::RequestLineTooLong},
        {"long line, ended", "GET /" + QByteArray(kLineLimit, 'a') + " HTTP/1.1\r\n\r\n",
         HttpParseError::RequestLineTooLong},
        {"huge field", "GET / HTTP/1.1\r\nX: " + QByteArray(kHeaderLimit, 'v') + "\r\n\r\n",
         HttpParseError::HeaderTooLarge},
        {"many fields", "GET / HTTP/1.1\r\n" + QByteArray("X: y\r\n").repeated(kHeaderLimit / 6 + 1) + "\r\n",
         HttpParseError::HeaderTooLarge},
    };
    for (const Case& c : cases) {
        // Each case runs both in 3-byte pieces and whole, so each limit is enforced however the
        // bytes arrive.
        for (qsizetype step : {qsizetype(3), c.wire.size()}) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            Feeder f;
            f.run(c.wire, step);
            EXPECT_EQ(f.parser.error(), c.expected) << f.parser.errorString().toStdString();
            // A refused message never reports itself complete.
            EXPECT_FALSE(f.parser.messageComplete());
        }
    }
}
