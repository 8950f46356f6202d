#include <gtest/gtest.h>

#include "core/discovery/discovery_service.h"
#include "core/discovery/dudid.h"
#include "core/discovery/peer_connector.h"
#include "net_fixture.h"

#include <thread>

using namespace ovra;
using namespace ovra::discovery;
using namespace ovra::test;

namespace {

// One instance listening on 127.0.0.2:9093.
struct ListenerFixture {
    // From the tests below, the first limit caps open connections (with 4, a fifth is turned
    // away). The second is how long an idle connection is kept.
    explicit ListenerFixture(DiscoveryListener::Limits limits = {8, std::chrono::milliseconds(500)},
                             const QString& address = "127.0.0.2")
        : me(address, ownId)
    {
        DiscoveryService::Options options;
        options.listener = limits;
        service = std::make_unique<DiscoveryService>(
            *me.context, me.provider, std::make_unique<TcpPeerConnector>(), options);
        // The service object is the context, so these connections end when the service is
        // destroyed.
        QObject::connect(service.get(), &DiscoveryService::hostListening, service.get(),
                         [this] { ++listening; });
        QObject::connect(service.get(), &DiscoveryService::hostFailed, service.get(),
                         [this](const QString& error) { failures << error; });
        QObject::connect(service.get(), &DiscoveryService::deviceFound, service.get(),
                         [this](const OvraDevice& device, DiscoverySource source) {
                             found << device;
                             sources << source;
                         });
    }

    void host()
    {
        // Counting from the current value lets a second host() call wait for its own hostListening
        // signal.
        const int before = listening;
        service->host();
        ASSERT_TRUE(waitUntil([&] { return listening > before || !failures.isEmpty(); }));
        ASSERT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
    }

    QByteArray greeting() const
    {
        // The greeting must match byte for byte. It uses the instance's stored name and ownId,
        // with the fixed address and platform the listener reports.
        return descriptor(me.context->settings().get(settings::Name), "127.0.0.2", "Linux", ownId);
    }

    // A fresh connection still gets the greeting.
    void expectServed()
    {
        RawClient client("127.0.0.2");
        ASSERT_TRUE(client.connected());
        EXPECT_EQ(client.read(greeting().size()), greeting());
    }

    Instance me;
    std::unique_ptr<DiscoveryService> service;
    int listening = 0;
    QStringList failures;
    QList<OvraDevice> found;
    QList<DiscoverySource> sources;
};

} // namespace

TEST(DiscoveryListener, GreetsEveryConnectionWithTheDescriptor)
{
    ListenerFixture f;
    f.host();
    RawClient client("127.0.0.2");
    ASSERT_TRUE(client.connected());
    // Asking for one byte more, with a 300 ms limit, shows that nothing follows the greeting.
    EXPECT_EQ(client.read(f.greeting().size() + 1, std::chrono::milliseconds(300)), f.greeting());
    // Reading and closing, as a sweep does, adds nothing.
}

TEST(DiscoveryListener, PeerThatWritesItsDescriptorIsAddedAndRemembered)
{
    ListenerFixture f;
    f.host();
    RawClient client("127.0.0.2");
    ASSERT_TRUE(client.send(descriptor("Desk", "127.0.0.3", "Windows", peerId)));
    ASSERT_TRUE(waitUntil([&] { return f.found.size() == 1; }));
    // The added device keeps the descriptor's name, address, id and platform.
    EXPECT_EQ(f.me.provider.devices(), (QList<OvraDevice>{{"Desk", "127.0.0.3", peerId, "Windows"}}));
    EXPECT_EQ(f.sources, QList<DiscoverySource>{DiscoverySource::Listener});
    // The peer's address is remembered under "Home", and the listener then closes the connection.
    EXPECT_EQ(f.service->dudid().remembered("Home"), QStringList{"127.0.0.3"});
    EXPECT_TRUE(client.closedByPeer());
}

TEST(DiscoveryListener, HostileInputAddsNothingAndLaterConnectionsAreServed)
{
    ListenerFixture f;
    f.host();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case must be closed without adding a device. This includes the instance's own
    // descriptor, recognised by ownId.
    const Case cases[] = {
        {"fewer than four fields", "Desk | 127.0.0.3 | Windows"},
        {"one field", "x"},
        {"invalid UTF-8", "Desk\xc3\x28 | 127.0.0.3 | Windows | " + peerId.toUtf8()},
        {"own descriptor", descriptor("Me", "127.0.0.2", "Linux", ownId)},
        {"NUL bytes", QByteArray(64, '\0')},
    };
    for (const auto& c : cases) {
        RawClient client("127.0.0.2");
        ASSERT_TRUE(client.connected()) << c.what;
        client.send(c.bytes);
        EXPECT_TRUE(client.closedByPeer()) << c.what;
        // After every hostile peer a fresh connection is still greeted.
        f.expectServed();
    }

    // Megabytes of garbage: the listener takes one bounded chunk and hangs up.
    {
        RawClient client("127.0.0.2");
        const QByteArray block(1 << 16, 'G');
        int sent = 0;
        // Blocks are 64 KiB each, so 128 of them make 8 MiB. send fails once the listener has hung
        // up.
        while (sent < 8 * 16 && client.send(block)) // at most 8 MiB
            ++sent;
        EXPECT_LT(sent, 8 * 16) << "the listener never hung up";
    }
    f.expectServed();
    drainEvents();
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_TRUE(f.found.isEmpty());
}

TEST(DiscoveryListener, SilentPeerIsClosedAndOthersAreServedMeanwhile)
{
    // A 300 ms idle limit. The silent client stays connected while another client is greeted, and
    // is closed within 10 s.
    ListenerFixture f({8, std::chrono::milliseconds(300)});
    f.host();
    RawClient silent("127.0.0.2");
    ASSERT_TRUE(silent.connected());
    f.expectServed();
    EXPECT_TRUE(silent.closedByPeer(std::chrono::seconds(10)));
}

TEST(DiscoveryListener, ConnectionFloodIsTurnedAwayThenServedAgain)
{
    ListenerFixture f({4, std::chrono::milliseconds(400)});
    f.host();
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawClient>("127.0.0.2"));
        // Four idle clients take all four slots, and each is still greeted.
        ASSERT_EQ(idle.back()->read(f.greeting().size()), f.greeting());
    }
    {
        RawClient turnedAway("127.0.0.2");
        // A fifth connection gets no greeting within 300 ms and is closed.
        EXPECT_TRUE(turnedAway.read(f.greeting().size(), std::chrono::milliseconds(300)).isEmpty());
        EXPECT_TRUE(turnedAway.closedByPeer());
    }
    // The idle clients are closed after the 400 ms limit, which frees the slots for the check
    // below.
    for (auto& client : idle)
        EXPECT_TRUE(client->closedByPeer());
    f.expectServed();
}

TEST(DiscoveryListener, MemoryStaysBoundedUnderGarbage)
{
    // Sixteen slots. Eight threads each make eight connections, and each connection pushes up to
    // 64 blocks of 64 KiB, which is 4 MiB.
    ListenerFixture f({16, std::chrono::milliseconds(500)});
    f.host();
    f.expectServed(); // warm up
    const qint64 before = residentKiB();
    // Several peers at once, each pushing up to 4 MiB until the listener hangs up.
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t) {
        senders.emplace_back([] {
            for (int round = 0; round < 8; ++round) {
                RawClient client("127.0.0.2");
                const QByteArray block(1 << 16, char('a' + round));
                for (int i = 0; i < 64 && client.send(block); ++i) {
                }
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    f.expectServed();
    const qint64 grown = residentKiB() - before;
    // The growth figure is recorded in the test report, so it is visible even when the check
    // passes.
    RecordProperty("rss_growth_kib", int(grown));
    // The limit is 32 MiB of resident growth for 256 MiB of attempted input.
    EXPECT_LT(grown, 32 * 1024) << "resident memory grew by " << grown << " KiB";
    drainEvents();
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
}

TEST(DiscoveryListener, SecondListenerSharesThePort)
{
    ListenerFixture f;
    f.host();
    // The second host() adds another listener on the same port, giving two.
    f.host();
    EXPECT_EQ(f.service->hostCount(), 2);
    for (int i = 0; i < 6; ++i)
        f.expectServed();
}

TEST(DiscoveryListener, BindFailureIsLoggedAsDiscoveryService)
{
    // An address no interface here has: binding it fails.
    ListenerFixture f({8, std::chrono::milliseconds(500)}, "10.255.0.1");
    f.service->host();
    ASSERT_TRUE(waitUntil([&] { return !f.failures.isEmpty(); }));
    const auto log = f.me.context->log().openLog(false);
    ASSERT_TRUE(log.has_value());
    QFile file(*log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("DISCOVERY_SERVICE"));
}
