/*
 * Checks LocalPeerProxyFactory in two ways. First, its static isLocalPeer is run over a table of
 * IPv4, IPv6, name and empty hosts. Second, it is installed as the application proxy factory, and
 * the test checks which queries it passes on to its fallback. RecordingFactory installs the
 * factory for its own lifetime. Its fallback records each query and answers NoProxy, so a test can
 * see exactly which lookups reached the system-level fallback.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "core/network/local_peer_proxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using ovra::LocalPeerProxyFactory;

namespace {

// Installs a factory whose fallback records what it was asked, and removes it again.
struct RecordingFactory {
    // Every query the factory passed to the fallback, in call order; the test reads it once the
    // socket traffic has happened.
    QList<QNetworkProxyQuery> askedSystem;
    RecordingFactory()
    {
        QNetworkProxyFactory::setApplicationProxyFactory(new LocalPeerProxyFactory(
            [this](const QNetworkProxyQuery& query) {
                askedSystem.append(query);
                return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::NoProxy)};
            }));
    }
    // Clears the application factory so later tests go back to Qt's default lookup, instead of a
    // factory whose lambda still points at this destroyed object.
    ~RecordingFactory() { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); }
};

} // namespace

TEST(LocalPeerProxy, PeersOnTheLocalNetworkAreReachedDirectly)
{
    struct Case {
        const char* host;
        bool local;
    };
    // The true rows cover loopback, private, link-local and shared-address ranges. The false rows
    // sit just outside those ranges (172.32, 100.128), or are public, a documentation IPv6 prefix,
    // a host name, or empty.
    const Case cases[] = {
        {"127.0.0.3", true},     {"10.1.2.3", true},        {"172.16.0.9", true},
        {"172.31.255.1", true},  {"192.168.1.20", true},    {"169.254.10.1", true},
        {"100.64.0.1", true},    {"::1", true},             {"fe80::1", true},
        {"fd12:3456::1", true},  {"172.32.0.1", false},     {"8.8.8.8", false},
        {"100.128.0.1", false},  {"2001:db8::1", false},    {"example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalPeerProxyFactory::isLocalPeer(c.host), c.local) << c.host;
}

// What the services do with sockets (bind the own address, connect to a peer, listen) never
// asks the system's proxy configuration; a web host still does.
TEST(LocalPeerProxy, OnlyWebHostsAskTheSystem)
{
    RecordingFactory factory;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    QTcpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QStringLiteral("127.0.0.1"))));
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.serverPort());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return server.hasPendingConnections(); }));
    // Listening, binding and connecting on loopback must leave the record empty; each entry would
    // be reported with the host it asked about.
    for (const QNetworkProxyQuery& asked : factory.askedSystem)
        ADD_FAILURE() << "asked the system for [" << asked.peerHostName().toStdString() << "]";

    const QList<QNetworkProxy> web =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("https://example.org/x"))));
    // Exactly one query must be passed on, the one for the https URL, and its peer host name must
    // be example.org.
    ASSERT_EQ(factory.askedSystem.size(), 1);
    EXPECT_EQ(factory.askedSystem[0].peerHostName(), "example.org");
}
