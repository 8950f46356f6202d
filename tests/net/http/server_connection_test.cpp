/*
 * Drives an HttpServer with hand-written wire bytes sent through RawPeer and checks what comes
 * back. It covers 400 answers for malformed or unbounded input, closing on stall, head and idle
 * time-outs, HEAD, pipelining, Expect: 100-continue, per-address and preferred-peer connection
 * limits, and TLS behaviour around respond(). Most tests build a PlainServer, which pairs the
 * server with a TestService that records live, completed and failed requests, then poll with
 * waitUntil for socket or service state. After an abusive exchange, serves() sends one ordinary
 * request through the real HttpClient to show the server still answers.
 */
#include "raw_peer.h"
#include "test_identity.h"
#include "test_service.h"
#include "test_support.h"

#include "core/http/http_client.h"
#include "core/http/http_server.h"

#include <QSslSocket>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace ovra::http;
using namespace ovra::test;
using namespace std::chrono_literals;

namespace {

// Every server here listens on this loopback address; the limit tests bind their peers to other
// 127.x addresses so that each group counts as its own source.
const QHostAddress kServerAddress("127.0.0.2");

struct PlainServer {
    // Port 0 lets the system pick a free port, read back later through serverPort(); a failed
    // listen is recorded as a test failure with the server's error string, but construction goes
    // on.
    explicit PlainServer(HttpServerLimits limits = {}) : server(limits), service(&server)
    {
        EXPECT_TRUE(server.listen(kServerAddress, 0)) << server.errorString().toStdString();
    }
    // Declared before service because members are initialised in declaration order and service is
    // built from &server.
    HttpServer server;
    TestService service;
};

// A normal request through the real client, to prove the server still serves.
bool serves(HttpServer& server)
{
    // Default client options mean no TLS, so this is only usable against plain servers; the
    // head-timeout test skips it for TLS cases through c.tls ||.
    HttpClient client(kServerAddress.toString(), server.serverPort());
    HttpClientReply* reply = client.send(HttpRequest{}, QByteArray("ping"));
    // True only if the reply finishes within waitUntil's default wait, with no error and status
    // 200; a server that hangs or drops the connection yields false.
    return waitUntil([&] { return reply->isFinished(); }) && reply->error() == HttpError::None
        && reply->statusCode() == 200;
}

} // namespace

TEST(HttpServerConnection, MalformedRequestsGet400AndTheServerGoesOn)
{
    struct Case {
        const char* name;
        QByteArray wire;
    };
    // Each input breaks a different layer: the request line, the version, header size,
    // request-line length, chunk framing (a 4-byte chunk followed by XX where CRLF belongs), two
    // differing Content-Length values, and bytes that are not text at all.
    const QList<Case> cases = {
        {"garbage request line", "HELLO THERE\r\n\r\n"},
        {"bad version", "GET / HTTP/9.9\r\n\r\n"},
        {"oversized header", "POST / HTTP/1.1\r\nX-Big: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n"},
        {"request line too long", "GET /" + QByteArray(10 * 1024, 'a') + " HTTP/1.1\r\n\r\n"},
        {"bad chunk framing", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcdXX\r\n"},
        {"conflicting lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"},
        {"binary noise", QByteArray(4096, '\x16')},
    };
    // One server serves all cases, so each case also shows that the previous bad peer left it able
    // to serve.
    PlainServer s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection per case, since the server is expected to close after its 400.
        RawPeer peer(kServerAddress, s.server.serverPort());
        peer.send(c.wire);
        // ASSERT rather than EXPECT: until the close has arrived, received may still be
        // incomplete.
        ASSERT_TRUE(waitUntil([&] { return peer.closed; }));
        EXPECT_TRUE(peer.received.startsWith("HTTP/1.1 400 Bad Request\r\n")) << peer.received.left(200).toStdString();
        EXPECT_TRUE(peer.received.contains("Connection: close"));
        EXPECT_TRUE(serves(s.server));
    }
    // Once every bad peer and every serves() client has finished, no connection may be left behind
    // on the server.
    EXPECT_TRUE(waitUntil([&] { return s.server.connectionCount() == 0; }));
}

// A chunk extension or a trailer that never ends used to be buffered until memory ran out.
TEST(HttpServerConnection, EndlessChunkExtensionOrTrailerGets400AndTheServerGoesOn)
{
    struct Case {
        const char* name;
        QByteArray start;
        char filler;
    };
    // start is what follows the chunked head, and filler then extends its unfinished part without
    // end: a chunk-size extension with no CRLF, the same after the zero-size last chunk, or a
    // trailer field value that never ends.
    const QList<Case> cases = {
        {"extension", "5;name=", 'a'},
        {"last chunk's extension", "0;name=", 'a'},
        {"trailer", "3\r\nabc\r\n0\r\nX-Trailer: ", 'b'},
    };
    PlainServer s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(kServerAddress, s.server.serverPort());
        peer.send("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + c.start);
        // Far more than any bound, in pieces, until the server answers; it must not wait for all.
        const QByteArray piece(64 * 1024, c.filler);
        // At most 256 pieces of 64 KiB, 16 MiB in all, stopping as soon as anything comes back or
        // the connection closes. This shows the server answers after a bounded amount rather than
        // waiting for the peer to stop.
        for (int i = 0; i < 256 && peer.received.isEmpty() && !peer.closed; ++i) {
            peer.send(piece);
            // Lets each piece drain before the next write so the client's own buffer stays small;
            // the 2 s cap keeps a blocked write from hanging the loop.
            waitUntil([&] { return peer.socket.bytesToWrite() == 0 || !peer.received.isEmpty(); }, 2s);
        }
        // A longer wait than the default, since megabytes may still be in flight when the server
        // decides.
        ASSERT_TRUE(waitUntil([&] { return peer.closed; }, 10s));
        EXPECT_TRUE(peer.received.startsWith("HTTP/1.1 400 Bad Request\r\n")) << peer.received.left(200).toStdString();
        EXPECT_TRUE(serves(s.server));
    }
}

TEST(HttpServerConnection, StalledPeersAreClosedAfterTheStallTimeout)
{
    struct Case {
        const char* name;
        QByteArray wire;
        // True when the head was complete, so the handler received the request and must see
        // exactly one Timeout failure; a half head never reaches the handler.
        bool handlerSawRequest;
    };
    const QList<Case> cases = {
        {"half a head", "POST / HTTP/1.1\r\nContent-Le", false},
        {"half a sized body", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789", true},
        {"chunked body without its end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true},
    };
    HttpServerLimits limits;
    limits.stallTimeout = 300ms;
    // 0 ms turns idle closing off, as IdleTimeoutClosesOnlyWhenSet shows, so only the 300 ms stall
    // rule can close these peers.
    limits.idleTimeout = 0ms;
    PlainServer s(limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server and its service are shared across cases, so failures from the previous case
        // must not count.
        s.service.failures.clear();
        RawPeer peer(kServerAddress, s.server.serverPort());
        peer.send(c.wire);
        ASSERT_TRUE(waitUntil([&] { return peer.closed; }, 5s));
        // A stalled peer gets no answer of any kind; the connection is simply closed.
        EXPECT_TRUE(peer.received.isEmpty());
        if (c.handlerSawRequest)
            EXPECT_EQ(s.service.failures, QList<HttpError>{HttpError::Timeout});
        else
            EXPECT_TRUE(s.service.failures.isEmpty());
    }
    EXPECT_TRUE(serves(s.server));
}

TEST(HttpServerConnection, TlsPeerThatNeverHandshakesIsClosed)
{
    HttpServerLimits limits;
    limits.stallTimeout = 300ms;
    limits.idleTimeout = 0ms;  // idle connections may stay, handshakes may not stall
    HttpServer server(limits);
    ASSERT_TRUE(server.listen(kServerAddress, 0, sharedTestIdentity().serverConfiguration()));
    // silent sends nothing, so no TLS handshake ever begins; garbage sends plaintext HTTP, which
    // is no handshake either. Both must be closed by the stall rule, because idle closing is off.
    RawPeer silent(kServerAddress, server.serverPort());
    RawPeer garbage(kServerAddress, server.serverPort());
    garbage.send("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return silent.closed && garbage.closed; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
}

TEST(HttpServerConnection, HeadRequestGetsTheLengthButNoBody)
{
    PlainServer s;
    RawPeer peer(kServerAddress, s.server.serverPort());
    // Two pipelined requests in one write; the second carries Connection: close, which ends the
    // exchange so that peer.closed can be awaited.
    peer.send("HEAD / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return peer.closed; }));
    // The HEAD answer carries Content-Length: 2, the length of the GET's OK body, yet no body
    // bytes follow it. The exact comparison proves nothing sits between the two answers.
    EXPECT_EQ(peer.received, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"
                             "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
}

TEST(HttpServerConnection, IdleTimeoutClosesOnlyWhenSet)
{
    HttpServerLimits limits;
    limits.idleTimeout = 200ms;
    PlainServer s(limits);
    RawPeer idle(kServerAddress, s.server.serverPort());
    // A peer that sends nothing is closed once the 200 ms idle time has passed.
    ASSERT_TRUE(waitUntil([&] { return idle.closed; }, 5s));

    HttpServerLimits never;
    never.idleTimeout = 0ms;
    PlainServer t(never);
    RawPeer kept(kServerAddress, t.server.serverPort());
    // Waiting for the service to count the connection first means the 700 ms window starts only
    // after the server has taken it; that window is 3.5 times the other server's idle timeout.
    ASSERT_TRUE(waitUntil([&] { return t.service.connections == 1; }));
    EXPECT_FALSE(waitUntil([&] { return kept.closed; }, 700ms));
}

TEST(HttpServerConnection, PipelinedRequestsAreAnsweredInOrder)
{
    PlainServer s;
    // Echoes each body back so that the order of the answers can be read from the response stream.
    s.service.answer = [](const SeenRequest& seen) { return HttpResponse{200, {}, "got " + seen.body}; };
    RawPeer peer(kServerAddress, s.server.serverPort());
    // Three requests in one write, using three framings: Content-Length, chunked (one chunk B,
    // then the zero-size chunk), and Content-Length with Connection: close, which lets the test
    // wait for the close.
    peer.send("POST /1 HTTP/1.1\r\nContent-Length: 1\r\n\r\nA"
              "POST /2 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nB\r\n0\r\n\r\n"
              "POST /3 HTTP/1.1\r\nConnection: close\r\nContent-Length: 1\r\n\r\nC");
    ASSERT_TRUE(waitUntil([&] { return peer.closed; }));
    const QList<QByteArray> answers = peer.received.split('\n');
    EXPECT_EQ(peer.received.count("HTTP/1.1 200 OK"), 3);
    const qsizetype a = peer.received.indexOf("got A"), b = peer.received.indexOf("got B"),
                    c = peer.received.indexOf("got C");
    EXPECT_TRUE(a >= 0 && a < b && b < c) << peer.received.toStdString();
    // All three requests must have been served on the single connection.
    EXPECT_EQ(s.service.connections, 1);
}

TEST(HttpServerConnection, ExpectContinueIsAnsweredOnlyWhenTheHandlerTakesTheBody)
{
    PlainServer s;
    RawPeer accepted(kServerAddress, s.server.serverPort());
    accepted.send("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    // Waits for a whole head ending in a blank line; the exact match shows that 100 Continue is
    // all that was sent before the body.
    ASSERT_TRUE(waitUntil([&] { return accepted.received.contains("\r\n\r\n"); }));
    EXPECT_EQ(accepted.received, "HTTP/1.1 100 Continue\r\n\r\n");
    accepted.send("body");
    ASSERT_TRUE(waitUntil([&] { return accepted.received.contains("OK"); }));
    EXPECT_TRUE(accepted.received.contains("HTTP/1.1 200 OK\r\n"));
    ASSERT_EQ(s.service.completed.size(), 1);
    EXPECT_EQ(s.service.completed[0].body, "body");

    // From here TestService answers early with this status instead of taking the body, so the
    // server must send 403 without 100 Continue; the wait for refused.closed requires that the
    // connection then ends.
    s.service.earlyStatus = 403;
    RawPeer refused(kServerAddress, s.server.serverPort());
    refused.send("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return refused.closed; }));
    EXPECT_TRUE(refused.received.startsWith("HTTP/1.1 403 Forbidden\r\n")) << refused.received.toStdString();
    EXPECT_FALSE(refused.received.contains("100 Continue"));
}

TEST(HttpServerConnection, PeerLeavingMidBodyFailsTheRequest)
{
    PlainServer s;
    {
        RawPeer peer(kServerAddress, s.server.serverPort());
        peer.send("POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\nabc");
        // Waits until the handler's live request has seen exactly the 3 body bytes, so the abort
        // lands in the middle of the body.
        ASSERT_TRUE(waitUntil([&] { return s.service.live.size() == 1 && s.service.live[0]->bodyBytesReceived() == 3; }));
        // abort() drops the connection at once, without flushing or an orderly close.
        peer.socket.abort();
    }
    ASSERT_TRUE(waitUntil([&] { return !s.service.failures.isEmpty(); }));
    // A peer leaving must be reported as ConnectionClosed, not as a time-out.
    EXPECT_EQ(s.service.failures[0], HttpError::ConnectionClosed);
    EXPECT_TRUE(s.service.completed.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return s.server.connectionCount() == 0; }));
}

TEST(HttpServer, CloseStopsAcceptingWhileTheExchangeInProgressFinishes)
{
    PlainServer s;
    const quint16 port = s.server.serverPort();
    RawPeer peer(kServerAddress, port);
    // Content-Length 6 with only 3 bytes sent, so the exchange is half done when close() is
    // called.
    peer.send("POST / HTTP/1.1\r\nContent-Length: 6\r\n\r\nabc");
    ASSERT_TRUE(waitUntil([&] { return s.service.live.size() == 1 && s.service.live[0]->bodyBytesReceived() == 3; }));

    s.server.close();
    EXPECT_FALSE(s.server.isListening());
    // Connects to the same port after close(); connected must never become true, and closed is
    // then set through errorOccurred, because a refused connection is not RemoteHostClosedError.
    RawPeer late(kServerAddress, port);
    EXPECT_TRUE(waitUntil([&] { return late.closed; }));
    EXPECT_FALSE(late.connected);

    // The rest of the body completes the pending exchange; its answer carries Connection: close
    // because the server is shutting down.
    peer.send("def");
    ASSERT_TRUE(waitUntil([&] { return peer.closed; }));
    EXPECT_TRUE(peer.received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(peer.received.contains("Connection: close"));
    ASSERT_EQ(s.service.completed.size(), 1);
    EXPECT_EQ(s.service.completed[0].body, "abcdef");
}

// A TLS peer that resets its connection while its answer is still being written must cost only
// that connection: writing to a reset socket raises SIGPIPE, whose default ends the process.
TEST(HttpServerConnection, TlsPeerResettingBeforeTheAnswerLeavesTheServerRunning)
{
    HttpServer server;
    ASSERT_TRUE(server.listen(kServerAddress, 0, sharedTestIdentity().serverConfiguration()));
    TestService service(&server);
    // With silent set, the service does not answer on its own, so the test calls respond() at the
    // moment it chooses.
    service.silent = true;
    for (int round = 0; round < 10; ++round) {
        QSslSocket peer;
        peer.setSslConfiguration(sharedTestIdentity().clientTrustingIt());
        peer.connectToHostEncrypted(kServerAddress.toString(), server.serverPort());
        ASSERT_TRUE(waitUntil([&] { return peer.isEncrypted(); }));
        peer.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        // completed grows by one each round, since the same service sees every request.
        ASSERT_TRUE(waitUntil([&] { return service.completed.size() == round + 1; }));
        // value(0) yields nullptr when no connection is live, which ASSERT_NE catches.
        HttpServerConnection* connection = service.live.value(0);
        ASSERT_NE(connection, nullptr);
        // SO_LINGER turned on with a zero time makes abort() send a TCP reset instead of an
        // orderly close.
        const linger reset{1, 0};
        ::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        peer.abort();
        // Answered after the reset, before the server has read of it.
        connection->respond(200, QByteArray(4 * 1024 * 1024, 'x'));
        // The server must drop only this connection; the next round and the final client prove
        // that the process survived.
        ASSERT_TRUE(waitUntil([&] { return service.live.isEmpty(); }));
    }
    service.silent = false;
    HttpClientOptions options;
    options.tls = sharedTestIdentity().clientTrustingIt();
    HttpClient client(kServerAddress.toString(), server.serverPort(), options);
    HttpClientReply* reply = client.send(HttpRequest{}, QByteArray("ping"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), HttpError::None) << reply->errorString().toStdString();
    EXPECT_EQ(reply->statusCode(), 200);
}

// Under TLS an answer is encrypted and written by respond() itself (a batch of small uploads waits
// for every one), while what follows it, responseSent and the next request, still comes after
// respond() has returned.
TEST(HttpServerConnection, TlsAnswerLeavesWithinRespondAndResponseSentFollowsIt)
{
    HttpServer server;
    ASSERT_TRUE(server.listen(kServerAddress, 0, sharedTestIdentity().serverConfiguration()));
    TestService service(&server);
    service.silent = true;
    HttpClientOptions options;
    options.tls = sharedTestIdentity().clientTrustingIt();
    HttpClient client(kServerAddress.toString(), server.serverPort(), options);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        HttpClientReply* reply = client.send(HttpRequest{}, QByteArray("ping"));
        ASSERT_TRUE(waitUntil([&] { return service.completed.size() == round; }));
        HttpServerConnection* connection = service.live.value(0);
        ASSERT_NE(connection, nullptr);
        // QSslSocket derives from QTcpSocket, so this finds the connection's TLS socket.
        auto* socket = connection->findChild<QTcpSocket*>();
        ASSERT_NE(socket, nullptr);
        bool sent = false;
        // Uses the connection as context so the lambda is tied to its lifetime; sent is a local of
        // this round.
        QObject::connect(connection, &HttpServerConnection::responseSent, connection, [&] { sent = true; });
        connection->respond(200, "pong " + QByteArray::number(round));
        // Zero right after respond(): the encrypted answer has already left the socket's buffer
        // within the call.
        EXPECT_EQ(socket->bytesToWrite(), 0);
        // responseSent must not fire inside respond(); it comes later from the event loop.
        EXPECT_FALSE(sent);
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), HttpError::None) << reply->errorString().toStdString();
        EXPECT_EQ(reply->body(), "pong " + QByteArray::number(round));
        EXPECT_TRUE(sent);
        // Removes the lambda before sent goes out of scope, so it never writes to a dead local in
        // the next round.
        QObject::disconnect(connection, &HttpServerConnection::responseSent, connection, nullptr);
    }
    // Both rounds must reuse one keep-alive connection.
    EXPECT_EQ(client.connectionsOpened(), 1);
}

// A peer that connects and never completes its head, handshake included, must lose its slot
// even while it keeps the stall and idle time-outs at bay with a byte now and then.
TEST(HttpServerConnection, HeadNotCompleteWithinTheHeadTimeoutClosesTheConnection)
{
    struct Case {
        const char* name;
        bool tls;
        QByteArray firstRequest;  // answered before the slow head starts (keep-alive)
        QByteArray trickled;      // one byte every 100 ms
    };
    const QList<Case> cases = {
        {"silent plain peer", false, {}, {}},
        {"plain head trickled", false, {}, "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\n"},
        {"second head trickled", false, "GET / HTTP/1.1\r\n\r\n", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"TLS peer silent after its handshake", true, {}, {}},
        {"TLS head trickled", true, {}, "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\n"},
    };
    HttpServerLimits limits;
    limits.idleTimeout = 0ms;
    limits.stallTimeout = 2s;
    // The head timeout of 600 ms is far below the 2 s stall timeout, and trickling one byte every
    // 100 ms keeps the stall rule from firing, so only the head timeout can close. With idle
    // closing at 0, an idle connection between requests stays open.
    limits.headTimeout = 600ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server(limits);
        ASSERT_TRUE(c.tls ? server.listen(kServerAddress, 0, sharedTestIdentity().serverConfiguration())
                          : server.listen(kServerAddress, 0));
        TestService service(&server);
        // QSslSocket also serves the plain cases, since connectToHost without encryption behaves
        // like a plain TCP socket.
        QSslSocket peer;
        bool closed = false;
        QByteArray received;
        QObject::connect(&peer, &QAbstractSocket::disconnected, [&] { closed = true; });
        QObject::connect(&peer, &QIODevice::readyRead, [&] { received += peer.readAll(); });
        if (c.tls) {
            peer.setSslConfiguration(sharedTestIdentity().clientTrustingIt());
            peer.connectToHostEncrypted(kServerAddress.toString(), server.serverPort());
            ASSERT_TRUE(waitUntil([&] { return peer.isEncrypted(); }));
        } else {
            peer.connectToHost(kServerAddress, server.serverPort());
            ASSERT_TRUE(waitUntil([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
        }
        if (!c.firstRequest.isEmpty()) {
            peer.write(c.firstRequest);
            ASSERT_TRUE(waitUntil([&] { return received.contains("\r\n\r\nOK"); }));
            // Idle between requests is allowed (no idle time-out here): only the head is timed.
            EXPECT_FALSE(waitUntil([&] { return closed; }, 900ms));
        }
        // 60 steps of up to 100 ms each, about 6 s in all, writing one byte per step and cycling
        // through trickled. For example, the 38-byte POST head would need 3.8 s to arrive, well
        // past 600 ms, so the close must come first.
        for (int i = 0; i < 60 && !closed; ++i) {
            if (!c.trickled.isEmpty())
                peer.write(c.trickled.mid(i % c.trickled.size(), 1));
            waitUntil([&] { return closed; }, 100ms);
        }
        EXPECT_TRUE(closed);
        // Only the keep-alive first request may ever complete; the trickled head must never reach
        // the handler.
        EXPECT_EQ(service.completed.size(), c.firstRequest.isEmpty() ? 0 : 1);
        // serves() speaks plain HTTP only, so it is skipped for the TLS cases.
        EXPECT_TRUE(c.tls || serves(server));
    }
}

TEST(HttpServer, ConnectionsBeyondTheShareOfTheirAddressAreClosedAtAccept)
{
    HttpServerLimits limits;
    // Five peers from one bound address against a limit of 3 means two must be refused.
    limits.maxConnectionsPerAddress = 3;
    PlainServer s(limits);
    const QHostAddress crowd("127.0.0.5");
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 5; ++i)
        peers.push_back(std::make_unique<RawPeer>(kServerAddress, s.server.serverPort(), crowd));
    auto closedCount = [&] {
        return std::count_if(peers.begin(), peers.end(), [](const auto& p) { return p->closed; });
    };
    ASSERT_TRUE(waitUntil([&] { return closedCount() == 2; }));
    EXPECT_EQ(s.server.connectionCount(), 3);
    // After the two refusals, nobody else may be closed in the following 300 ms.
    EXPECT_FALSE(waitUntil([&] { return closedCount() > 2; }, 300ms));

    // Another address is served at once; the crowd gets a slot back when one of its own closes.
    EXPECT_TRUE(serves(s.server));
    // Frees one of the crowd's three slots so a new connection from the same address fits again.
    auto open = std::find_if(peers.begin(), peers.end(), [](const auto& p) { return !p->closed; });
    (*open)->socket.abort();
    ASSERT_TRUE(waitUntil([&] { return s.server.connectionCount() == 2; }));
    RawPeer again(kServerAddress, s.server.serverPort(), crowd);
    again.send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return again.closed; }));
    EXPECT_TRUE(again.received.startsWith("HTTP/1.1 200 OK\r\n")) << again.received.toStdString();
}

TEST(HttpServer, PeersNotPreferredShareTheirOwnLimit)
{
    HttpServerLimits limits;
    HttpServer server(limits);
    const QHostAddress favoured("127.0.0.6");
    server.preferPeers([&](const QHostAddress& peer) { return peer == favoured; }, 2);
    ASSERT_TRUE(server.listen(kServerAddress, 0));
    TestService service(&server);
    std::vector<std::unique_ptr<RawPeer>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<RawPeer>(kServerAddress, server.serverPort(), QHostAddress("127.0.0.5")));
        others.push_back(std::make_unique<RawPeer>(kServerAddress, server.serverPort(), QHostAddress("127.0.0.7")));
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::count_if(others.begin(), others.end(), [](const auto& p) { return p->closed; }) == 4;
    }));
    EXPECT_EQ(server.connectionCount(), 2);

    // The favoured address is still accepted and served even though the shared limit is already
    // full.
    RawPeer preferred(kServerAddress, server.serverPort(), favoured);
    preferred.send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return preferred.closed; }));
    EXPECT_TRUE(preferred.received.startsWith("HTTP/1.1 200 OK\r\n")) << preferred.received.toStdString();
}
