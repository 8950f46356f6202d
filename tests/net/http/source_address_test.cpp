#include "test_identity.h"
#include "test_service.h"
#include "test_support.h"

#include "core/discovery/peer_connector.h"
#include "core/http/http_client.h"
#include "core/http/http_server.h"
#include "core/http/http_server_connection.h"
#include "core/network/message_send.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace ovra;
using namespace ovra::http;
using namespace ovra::test;
using namespace std::chrono_literals;

namespace {

// On one machine every instance reaches the others over loopback; without a bind they would all
// connect from 127.0.0.1 and look like one peer.
const QHostAddress kServer("127.0.0.3");
// Differs from kServer, so a connection bound to it is told apart from one whose source the system
// chose.
const QHostAddress kPinned("127.0.0.2");

// Every connection reaching it is recorded by the peer address it came from.
struct RecordingServer {
    explicit RecordingServer(bool tls) : server(HttpServerLimits{}), service(&server)
    {
        const bool ok = tls ? server.listen(kServer, 0, sharedTestIdentity().serverConfiguration())
                            : server.listen(kServer, 0);
        EXPECT_TRUE(ok) << server.errorString().toStdString();
        // Records the address on every new connection, before any request arrives.
        QObject::connect(&server, &HttpServer::newConnection,
                         [this](HttpServerConnection* c) { peers.append(c->peerAddress()); });
    }
    HttpServer server;
    TestService service;
    QList<QHostAddress> peers;
};

bool sameAddress(const QHostAddress& a, const QHostAddress& b)
{
    // TolerantConversion makes an IPv4-mapped IPv6 address compare equal to its plain IPv4 form.
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

TEST(OutgoingSource, ClientsConnectFromTheAddressTheyAreGiven)
{
    struct Case {
        const char* name;
        bool tls;
        std::function<void(quint16 port, const QHostAddress& source, bool* done)> connect;
    };
    // Holds whatever each callback creates so the connection keeps running after the lambda
    // returns; emptied after each round.
    std::vector<std::unique_ptr<QObject>> keep;
    const QList<Case> cases = {
        {"HTTP client", false,
         [&](quint16 port, const QHostAddress& source, bool* done) {
             HttpClientOptions options;
             options.sourceAddress = source;
             auto client = std::make_unique<HttpClient>(kServer.toString(), port, options);
             HttpClientReply* reply = client->send(HttpRequest{}, QByteArray("x"));
             QObject::connect(reply, &HttpClientReply::finished, [done] { *done = true; });
             keep.push_back(std::move(client));
         }},
        {"HTTPS client", true,
         [&](quint16 port, const QHostAddress& source, bool* done) {
             HttpClientOptions options;
             options.tls = sharedTestIdentity().clientTrustingIt();
             options.sourceAddress = source;
             auto client = std::make_unique<HttpClient>(kServer.toString(), port, options);
             HttpClientReply* reply = client->send(HttpRequest{}, QByteArray("x"));
             QObject::connect(reply, &HttpClientReply::finished, [done] { *done = true; });
             keep.push_back(std::move(client));
         }},
        {"message send", false,
         [&](quint16 port, const QHostAddress& source, bool* done) {
             auto job = std::make_unique<MessageSend>(kServer, port, QByteArray("x"), 5000ms, source);
             QObject::connect(job.get(), &MessageSend::finished, [done] { *done = true; });
             job->start();
             keep.push_back(std::move(job));
         }},
        {"discovery connector", false,
         [&](quint16 port, const QHostAddress& source, bool* done) {
             auto context = std::make_unique<QObject>();
             // done is set whatever device the callback receives, so a failed connect also ends
             // the wait; the address check then rests on recorder.peers.
             discovery::TcpPeerConnector(source).connectTo(kServer.toString(), port, 5000ms, context.get(),
                                                           [done](std::unique_ptr<QIODevice>) { *done = true; });
             keep.push_back(std::move(context));
         }},
    };
    for (const Case& c : cases) {
        // Each case runs twice: once pinned to kPinned and once with a null address, meaning the
        // system's choice.
        for (const QHostAddress& source : {kPinned, QHostAddress()}) {
            SCOPED_TRACE(std::string(c.name) + (source.isNull() ? ", nothing pinned" : ", pinned"));
            RecordingServer recorder(c.tls);
            bool done = false;
            c.connect(recorder.server.serverPort(), source, &done);
            ASSERT_TRUE(waitUntil([&] { return done; }, 10s));
            // done reports the client side only, so the test also waits until the server has
            // recorded at least one connection.
            ASSERT_TRUE(waitUntil([&] { return !recorder.peers.isEmpty(); }, 5s));
            for (const QHostAddress& peer : recorder.peers) {
                if (source.isNull())
                    EXPECT_FALSE(sameAddress(peer, kPinned)) << peer.toString().toStdString();
                else
                    EXPECT_TRUE(sameAddress(peer, kPinned)) << peer.toString().toStdString();
            }
            // Destroys the round's clients before the next recorder is built.
            keep.clear();
            drainEvents();
        }
    }
}
