/*
 * Feeds chunked bodies to both HttpRequestParser and HttpResponseParser the way a connection
 * would. Unconsumed bytes are kept, presented again, and fed twice on each round. The tests check
 * that endless or oversized chunk extensions and trailers are refused with ChunkFramingTooLarge
 * while the bytes held stay bounded, and that bodies within bounds complete at any split. They
 * also check that a last chunk presented again in small pieces still leads to a clean end.
 */
#include "core/http/http_request_parser.h"
#include "core/http/http_response_parser.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>

using namespace ovra::http;

namespace {

// Both parsers get this header limit, and it is also part of the allowed bound on pending bytes.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr qsizetype kPiece = 512;
// Far beyond any bound: a parser that keeps waiting would hold all of it.
constexpr qsizetype kHostileBytes = 4 * 1024 * 1024;

// Both heads declare chunked transfer, so every byte fed after them is chunk framing.
const QByteArray kRequestHead = "POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
const QByteArray kResponseHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Either parser behind one face, fed the way a connection feeds it: unconsumed bytes are kept
// and presented again with the next piece.
struct Subject {
    const char* name;
    QByteArray head;
    // feed returns how many of the given bytes the parser consumed; the caller removes that many
    // and keeps the rest.
    std::function<qsizetype(QByteArrayView)> feed;
    std::function<HttpParseError()> error;
    std::function<bool()> complete;
};

struct FeedResult {
    HttpParseError error = HttpParseError::None;
    bool complete = false;
    // Measured after both feed passes, so it is what the parser left for the caller to hold.
    qsizetype largestPending = 0;  // what the caller had to keep at most
    qsizetype sent = 0;
};

// Sends the head, then `next()` pieces until the parser decides or `limit` bytes went in (each run
// has its own copy of `next`).
FeedResult feedPieces(Subject& s, const QByteArray& prefix, std::function<QByteArray()> next, qsizetype limit)
{
    FeedResult run;
    QByteArray pending = s.head + prefix;
    while (true) {
        pending.remove(0, s.feed(pending));
        // A second pass with the same bytes, as a connection does when woken without new input.
        pending.remove(0, s.feed(pending));
        run.largestPending = qMax(run.largestPending, pending.size());
        run.error = s.error();
        run.complete = s.complete();
        // The run stops on a parse error, a finished message, or once at least limit bytes have
        // gone in.
        if (run.error != HttpParseError::None || run.complete || run.sent >= limit)
            return run;
        const QByteArray piece = next();
        // An empty piece means the source is exhausted, as with once() after its single piece.
        if (piece.isEmpty())
            return run;
        pending += piece;
        run.sent += piece.size();
    }
}

struct Subjects {
    HttpRequestParser request{kHeaderLimit, 8 * 1024, {}};
    HttpResponseParser response{kHeaderLimit, 1024 * 1024};
    // The lambdas capture this, so the Subjects object must stay alive while the list is used; the
    // tests keep it in scope for the whole loop.
    QList<Subject> all()
    {
        return {
            {"request", kRequestHead, [this](QByteArrayView d) { return request.feed(d); },
             [this] { return request.error(); }, [this] { return request.messageComplete(); }},
            {"response", kResponseHead, [this](QByteArrayView d) { return response.feed(d); },
             [this] { return response.error(); }, [this] { return response.messageComplete(); }},
        };
    }
};

std::function<QByteArray()> endless(char c)
{
    return [c] { return QByteArray(kPiece, c); };
}

std::function<QByteArray()> endlessTrailerFields()
{
    // Each call yields a new, numbered, complete trailer line of about 113 bytes, so no single
    // line is too long and only the count of lines grows.
    return [n = 0]() mutable { return "X-Field-" + QByteArray::number(++n) + ": " + QByteArray(100, 'v') + "\r\n"; };
}

std::function<QByteArray()> once(QByteArray bytes)
{
    // Returns the bytes on the first call and an empty array after that, which ends feedPieces.
    return [bytes, sent = false]() mutable {
        if (sent)
            return QByteArray();
        sent = true;
        return bytes;
    };
}

} // namespace

TEST(ChunkFraming, EndlessExtensionOrTrailerIsRefusedWithMemoryBounded)
{
    struct Case {
        const char* name;
        QByteArray prefix;
        std::function<QByteArray()> next;
    };
    // The first four cases never stop on their own; the last two put 64 KiB of extension or
    // trailer into a single piece.
    const QList<Case> cases = {
        {"extension of a data chunk that never ends", "5;name=", endless('a')},
        {"extension of the last chunk that never ends", "0;name=", endless('a')},
        {"trailer line that never ends", "0\r\nX-Long: ", endless('b')},
        {"trailer of endless fields", "3\r\nabc\r\n0\r\n", endlessTrailerFields()},
        {"extension too long in one piece", "", once("5;" + QByteArray(64 * 1024, 'e') + "\r\nhello\r\n0\r\n\r\n")},
        {"trailer too long in one piece", "",
         once("0\r\nX-T: " + QByteArray(64 * 1024, 't') + "\r\n\r\n")},
    };
    for (const Case& c : cases) {
        Subjects subjects;
        for (Subject& s : subjects.all()) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            const FeedResult run = feedPieces(s, c.prefix, c.next, kHostileBytes);
            EXPECT_EQ(run.error, HttpParseError::ChunkFramingTooLarge);
            EXPECT_FALSE(run.complete);
            // Refusal must come before 128 KiB has been sent, and the caller must never have held
            // more than 64 KiB plus the header limit.
            EXPECT_LT(run.sent, 128 * 1024);
            EXPECT_LE(run.largestPending, 64 * 1024 + kHeaderLimit);
        }
    }
}

TEST(ChunkFraming, ExtensionsAndTrailersWithinBoundsAreParsed)
{
    // An extension of about 1000 bytes and a trailer of about 2000, both accepted below.
    const QByteArray ext = ";a=" + QByteArray(1000, 'x') + ";b=\"q\"";
    const QByteArray trailer = "X-One: " + QByteArray(2000, '1') + "\r\nX-Two: 2\r\n";
    const QList<QByteArray> bodies = {
        "5" + ext + "\r\nhello\r\n0" + ext + "\r\n" + trailer + "\r\n",
        "0\r\n\r\n",
    };
    for (const QByteArray& body : bodies) {
        // Step sizes of 1, 7 and 4096 bytes split the framing at many different points, including
        // inside CRLF pairs.
        for (qsizetype step : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
            Subjects subjects;
            for (Subject& s : subjects.all()) {
                SCOPED_TRACE(std::string(s.name) + " step " + std::to_string(step));
                qsizetype offset = 0;
                const FeedResult run = feedPieces(
                    s, {},
                    [&] {
                        const QByteArray piece = body.mid(offset, step);
                        offset += piece.size();
                        return piece;
                    },
                    kHostileBytes);
                EXPECT_EQ(run.error, HttpParseError::None);
                EXPECT_TRUE(run.complete);
            }
        }
    }
}

// Beast 1.74 asserts when the last chunk's line was parsed and then presented again with fewer
// than five bytes ("0\r\n" + "c"), which any peer can arrange by sending slowly.
TEST(ChunkFraming, LastChunkPresentedAgainInSmallPiecesDoesNotTripBeast)
{
    const QByteArray found = QByteArray::fromHex(
        "0153202f20485454502f312e310d0a5472616e736665722d456e636f64696e673a6368756e6b65640d0a0d0a300d0a63");
    struct Case {
        const char* name;
        QByteArray wire;
        HttpParseError error;
    };
    // The same bytes fail as Malformed when taken whole and parse cleanly with their first byte
    // dropped.
    const QList<Case> cases = {
        {"as found (a control byte in the method)", found, HttpParseError::Malformed},
        {"with a valid method", found.sliced(1), HttpParseError::None},
    };
    for (const Case& c : cases) {
        // The step of the wire's full size feeds everything at once.
        for (qsizetype step : {qsizetype(1), qsizetype(2), qsizetype(3), c.wire.size()}) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            HttpRequestParser parser(kHeaderLimit, 8 * 1024, {});
            QByteArray pending;
            // Feeding stops as soon as an error appears.
            for (qsizetype offset = 0; offset < c.wire.size() && parser.error() == HttpParseError::None;
                 offset += step) {
                pending += c.wire.mid(offset, step);
                // Three passes over the same unconsumed bytes present the parsed last-chunk line
                // again without any new input.
                for (int again = 0; again < 3; ++again)
                    pending.remove(0, parser.feed(pending));
            }
            EXPECT_EQ(parser.error(), c.error);
            // The trailer has not ended yet in either case, so no message is complete.
            EXPECT_FALSE(parser.messageComplete());
            if (c.error != HttpParseError::None)
                continue;
            // The rest of the trailer arrives one byte at a time; the message then ends cleanly.
            for (char byte : QByteArray(": 1\r\n\r\n")) {
                pending += byte;
                pending.remove(0, parser.feed(pending));
                pending.remove(0, parser.feed(pending));
            }
            EXPECT_EQ(parser.error(), HttpParseError::None) << parser.errorString().toStdString();
            EXPECT_TRUE(parser.messageComplete());
            // The parser consumed every byte of the message.
            EXPECT_TRUE(pending.isEmpty());
        }
    }
}
