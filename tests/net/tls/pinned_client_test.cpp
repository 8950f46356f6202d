/*
 * Checks the client side of certificate pinning against real local TLS servers. A ServerProbe
 * counts handshakes that start and finish and records every application byte it receives. A
 * ClientProbe writes its request the moment TCP connects. A refusal therefore shows as no finished
 * handshake and no received byte. The fixture loads the deployment config and creates the
 * instance's own TLS identity, whose certificate is the one that gets pinned. Further tests
 * exercise the process-wide installed overrides and HttpClient, which follows the same accept rule
 * through its own TLS path.
 */
#include "test_certificates.h"
#include "test_support.h"

#include "app/deployment_config.h"
#include "core/encryption/my_http_overrides.h"
#include "core/encryption/tls_identity.h"
#include "core/http/detail/tls_client_context.h"
#include "core/http/detail/tls_socket.h"
#include "core/http/http_client.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslServer>
#include <QTcpServer>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace ovra::encryption;
using ovra::test::TestIdentity;
using ovra::test::waitUntil;

namespace {

const QHostAddress kServerAddress(QStringLiteral("127.0.0.2"));
const QByteArray kRequest = "POST / HTTP/1.1\r\n\r\n";

// VerifyNone keeps the server from asking for a client certificate, so only the client's check
// decides the outcome.
QSslConfiguration serverConfiguration(const TestIdentity& identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// A TLS server on 127.0.0.2 that records every application byte reaching it.
class ServerProbe {
public:
    // connections counts sockets whose handshake started, and handshakes counts those that
    // finished it, because QSslServer queues a connection only then. closed counts disconnects,
    // and received gathers bytes from every socket.
    explicit ServerProbe(const QSslConfiguration& configuration)
    {
        m_server.setSslConfiguration(configuration);
        QObject::connect(&m_server, &QSslServer::startedEncryptionHandshake, &m_server,
                         [this](QSslSocket* socket) {
                             ++connections;
                             // Each socket is the context of its own connections, so they go away
                             // together with the socket.
                             QObject::connect(socket, &QSslSocket::readyRead, socket,
                                              [this, socket] { received += socket->readAll(); });
                             QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                                              [this] { ++closed; });
                         });
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server,
                         [this] {
                             // Draining the whole queue on every signal keeps it from filling up,
                             // and the sockets stay children of the server.
                             while (m_server.hasPendingConnections()) {
                                 m_server.nextPendingConnection();
                                 ++handshakes;
                             }
                         });
        // Port 0 lets the system pick a free port, which port() then reports.
        EXPECT_TRUE(m_server.listen(kServerAddress, 0)) << m_server.errorString().toStdString();
    }

    quint16 port() const { return m_server.serverPort(); }

    int connections = 0;
    int handshakes = 0;
    int closed = 0;
    QByteArray received;

private:
    QSslServer m_server;
};

// A client socket under the factory's pin, which sends a request as soon as it may.
class ClientProbe {
public:
    // The pin comes from the overrides passed in, not from the installed ones. extraTrusted is
    // handed to the socket as additional DER certificates, as the authority test below uses it.
    explicit ClientProbe(const MyHttpOverrides& overrides, QList<QByteArray> extraTrusted = {})
        : socket(ovra::http::detail::TlsClientContext::shared(), overrides.pinnedDigest(), std::move(extraTrusted))
    {
        QObject::connect(&socket, &ovra::http::detail::TlsSocket::encrypted, &socket, [this] { encrypted = true; });
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                         [this](QAbstractSocket::SocketError) { failed = true; });
        // Written before the handshake: it must only ever leave encrypted, to an accepted peer.
        QObject::connect(&socket, &QAbstractSocket::connected, &socket, [this] { socket.write(kRequest); });
    }

    void connectTo(quint16 port) { socket.connectToPeer(kServerAddress, port); }

    // Returns true once the handshake has ended either way, and false if waitUntil gave up first.
    bool settle() { return waitUntil([this] { return encrypted || failed; }); }

    ovra::http::detail::TlsSocket socket;
    bool encrypted = false;
    bool failed = false;
};

class PinnedClient : public ::testing::Test {
protected:
    // Members are built in declaration order: support's directory exists before identity uses it,
    // and certificate is taken from identity last. Any log entry identity writes fails the test.
    PinnedClient()
        : config(ovra::app::DeploymentConfig::load(OVRA_SOURCE_DIR "/assets/deployment.conf")),
          identity(support.path(), OVRA_SOURCE_DIR "/assets", config.tls,
                   [](const ovra::logger::LogEntry& entry) {
                       ADD_FAILURE() << entry.message.toStdString();
                   }),
          certificate(identity.initCertificate())
    {
    }

    // A refusal means the client saw an error rather than encryption. The server's single
    // connection was closed without ever completing a handshake, and the request written on
    // connect never reached it.
    void expectRefused(ClientProbe& client, ServerProbe& server)
    {
        ASSERT_TRUE(client.settle());
        EXPECT_FALSE(client.encrypted);
        EXPECT_TRUE(waitUntil([&] { return server.closed == server.connections; }));
        EXPECT_EQ(server.connections, 1);
        EXPECT_EQ(server.handshakes, 0);
        EXPECT_TRUE(server.received.isEmpty()) << server.received.toStdString();
    }

    ovra::test::TempDataDir support;
    ovra::app::DeploymentConfig config;
    TlsIdentity identity;
    std::optional<QByteArray> certificate;  // what the application pins
};

} // namespace

// The instance identity serves and its own certificate is pinned, so the handshake completes and
// the early request arrives intact.
TEST_F(PinnedClient, InstanceCertificateCompletesHandshake)
{
    ASSERT_TRUE(certificate);
    ServerProbe server(identity.getSecurityContext());
    ClientProbe client(MyHttpOverrides::fromCertificate(certificate));
    client.connectTo(server.port());

    ASSERT_TRUE(client.settle());
    EXPECT_TRUE(client.encrypted) << client.socket.errorString().toStdString();
    EXPECT_TRUE(waitUntil([&] { return server.received == kRequest; }));
    EXPECT_EQ(server.handshakes, 1);
}

// The impostor copies everything a name check could see: subject and address.
TEST_F(PinnedClient, OtherSelfSignedCertificateIsRefusedBeforeAnyByte)
{
    ServerProbe server(serverConfiguration(ovra::test::makeSelfSigned("Ovra", {"127.0.0.2"})));
    ClientProbe client(MyHttpOverrides::fromCertificate(certificate));
    client.connectTo(server.port());
    expectRefused(client, server);
}

// Pinning nothing makes the instance's self-signed certificate an ordinary unverifiable one, which
// must fail.
TEST_F(PinnedClient, NothingPinnedRefusesInstanceCertificate)
{
    ServerProbe server(identity.getSecurityContext());
    ClientProbe client(MyHttpOverrides::fromCertificate(std::nullopt));
    client.connectTo(server.port());
    expectRefused(client, server);
}

TEST_F(PinnedClient, OrdinarilyVerifiedServerIsAcceptedAsUsual)
{
    const TestIdentity authority = ovra::test::makeAuthority("Test Authority");
    ServerProbe server(serverConfiguration(ovra::test::makeSignedBy(authority, "peer", {"127.0.0.2"})));
    // Nothing pinned: only ordinary verification can let it through.
    ClientProbe client(MyHttpOverrides(), {authority.certificate.toDer()});
    client.connectTo(server.port());

    ASSERT_TRUE(client.settle());
    EXPECT_TRUE(client.encrypted) << client.socket.errorString().toStdString();
    EXPECT_TRUE(waitUntil([&] { return server.received == kRequest; }));
}

// installed() returns a usable default with no certificate until install is called, and
// install(nullptr) goes back to it. The first check assumes no earlier test left an override
// installed.
TEST(MyHttpOverridesInstall, InstalledFactoryIsProcessWide)
{
    EXPECT_TRUE(MyHttpOverrides::installed()->instanceCertificate().isNull());
    const QSslCertificate pinned = ovra::test::makeSelfSigned("Ovra", {}).certificate;
    MyHttpOverrides::install(std::make_shared<const MyHttpOverrides>(pinned));
    EXPECT_EQ(MyHttpOverrides::installed()->instanceCertificate(), pinned);
    MyHttpOverrides::install(nullptr);
    EXPECT_TRUE(MyHttpOverrides::installed()->instanceCertificate().isNull());
}

// The transfer client runs TLS on OpenSSL directly with the same rule: a peer the system trusts
// for the address, or exactly the instance certificate. A refused peer gets no request byte and
// not even a finished handshake.
TEST_F(PinnedClient, TransferClientAcceptsTrustedOrPinnedPeersOnly)
{
    ASSERT_TRUE(certificate);
    // overrides pins the instance certificate, and most cases reuse its digest.
    const MyHttpOverrides overrides = MyHttpOverrides::fromCertificate(certificate);
    const TestIdentity other = ovra::test::makeSelfSigned("Ovra", {"127.0.0.2"});
    const TestIdentity authority = ovra::test::makeAuthority("Test Authority");
    // The system's anchors come from SSL_CERT_FILE when it is set; here, only the test authority.
    const QString anchors = support.file("anchors.pem");
    QFile anchorsFile(anchors);
    ASSERT_TRUE(anchorsFile.open(QIODevice::WriteOnly));
    anchorsFile.write(authority.certificate.toPem());
    anchorsFile.close();
    // This is a well-formed pin for a certificate the third case's server does not present, since
    // that server shows the instance identity.
    const QByteArray otherDigest = QCryptographicHash::hash(other.certificate.toDer(), QCryptographicHash::Sha256);

    struct Case {
        const char* name;
        QSslConfiguration server;
        QByteArray pin;
        bool accepted;
    };
    // Two rows are accepted: the pin matches the presented certificate, or a trusted authority
    // signed it for 127.0.0.2. Three are refused: an unpinned self-signed certificate, the
    // instance certificate under another pin, and a trusted certificate naming 127.0.0.9.
    const Case cases[] = {
        {"instance certificate, pinned", identity.getSecurityContext(), overrides.pinnedDigest(), true},
        {"other self-signed certificate", serverConfiguration(other), overrides.pinnedDigest(), false},
        {"instance certificate, another pinned", identity.getSecurityContext(), otherDigest, false},
        {"trusted for this address", serverConfiguration(ovra::test::makeSignedBy(authority, "peer", {"127.0.0.2"})),
         overrides.pinnedDigest(), true},
        {"trusted for another address", serverConfiguration(ovra::test::makeSignedBy(authority, "peer", {"127.0.0.9"})),
         overrides.pinnedDigest(), false},
    };
    // The variable is set before any client is made, so every case sees only the test authority,
    // and it is unset after the loop.
    qputenv("SSL_CERT_FILE", anchors.toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProbe server(c.server);
        ovra::http::HttpClientOptions options;
        options.tls = QSslConfiguration();
        options.pinnedCertificateDigest = c.pin;
        auto client = std::make_unique<ovra::http::HttpClient>(kServerAddress.toString(), server.port(), options);
        // A one-byte body goes out as a POST, and the accepted cases check only its request line.
        ovra::http::HttpClientReply* reply = client->send(ovra::http::HttpRequest{}, QByteArray("x"));
        // When accepted, the request line reaches the server over exactly one completed handshake.
        if (c.accepted) {
            EXPECT_TRUE(waitUntil([&] { return server.received.startsWith("POST / HTTP/1.1\r\n"); }))
                << reply->errorString().toStdString();
            EXPECT_EQ(server.handshakes, 1);
        } else {
            // When refused, the reply ends with a TLS error, the server's connection closes, no
            // handshake finishes and no byte arrives.
            ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
            EXPECT_EQ(reply->error(), ovra::http::HttpError::Tls) << reply->errorString().toStdString();
            EXPECT_TRUE(waitUntil([&] { return server.closed == server.connections; }));
            EXPECT_EQ(server.handshakes, 0);
            EXPECT_TRUE(server.received.isEmpty()) << server.received.toStdString();
        }
        client.reset();  // the shared client context goes with its last socket
        // Pending deletions and socket events settle before the next case builds its own server.
        ovra::test::drainEvents();
    }
    qunsetenv("SSL_CERT_FILE");
}

// Nothing listens on the chosen port, so even a pinned client must report a refused connection,
// not a TLS failure.
TEST_F(PinnedClient, TransferClientReportsARefusedConnectionAsSuch)
{
    quint16 port = 0;
    {
        // A server briefly bound to port 0 yields a port that is free again once it goes out of
        // scope.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(kServerAddress, 0));
        port = probe.serverPort();
    }
    ovra::http::HttpClientOptions options;
    options.tls = QSslConfiguration();
    options.pinnedCertificateDigest = MyHttpOverrides::fromCertificate(certificate).pinnedDigest();
    ovra::http::HttpClient client(kServerAddress.toString(), port, options);
    ovra::http::HttpClientReply* reply = client.send(ovra::http::HttpRequest{}, QByteArray("x"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), ovra::http::HttpError::ConnectionRefused) << reply->errorString().toStdString();
}
