#include <gtest/gtest.h>

#include "core/discovery/dudid.h"
#include "core/discovery/dudid_helpers.h"
#include "discovery_fixture.h"

#include <QElapsedTimer>

using namespace ovra;
using namespace ovra::test;

namespace {

struct DudidFixture {
    explicit DudidFixture(const QString& address = "192.168.1.10")
        : me(address, ownId), dudid(*me.context, me.provider, connector)
    {
    }
    Instance me;
    FakePeerConnector connector;
    Dudid dudid;
};

} // namespace

TEST(Dudid, NetworkNameIsEthernetWhenWiredElseTheWifiName)
{
    DudidFixture f;
    f.me.platform->setWifiName(QString("Café 5G"));
    EXPECT_EQ(DudidHelpers::getSsid(*f.me.platform), "Café 5G");
    f.me.platform->setWifiName(std::nullopt);
    EXPECT_EQ(DudidHelpers::getSsid(*f.me.platform), std::nullopt);
    f.me.platform->setConnectivity(ConnectivityKind::Ethernet);
    f.me.platform->setWifiName(QString("ignored"));
    EXPECT_EQ(DudidHelpers::getSsid(*f.me.platform), "ETHERNET");
}

TEST(Dudid, AddToMemoryKeepsFirstDiscoveryOrderWithoutDuplicates)
{
    DudidFixture f;
    f.dudid.addToMemory({"Home", "192.168.1.20"});
    f.dudid.addToMemory({"Home", "192.168.1.30"});
    f.dudid.addToMemory({"Home", "192.168.1.20"});
    f.dudid.addToMemory({"ETHERNET", "10.0.0.4"});
    EXPECT_EQ(f.dudid.remembered("Home"), (QStringList{"192.168.1.20", "192.168.1.30"}));
    EXPECT_EQ(f.dudid.remembered("ETHERNET"), QStringList{"10.0.0.4"});
    // Stored as a list of texts in the "dudid" box, keyed by network name.
    const auto stored = f.me.context->dudid().get("Home");
    ASSERT_TRUE(stored && stored->isStringList());
}

TEST(Dudid, RememberedListKeepsTheNewestAddressesBeyondTheLimit)
{
    DudidFixture f;
    for (int i = 0; i < Dudid::kMaxRemembered + 5; ++i)
        f.dudid.addToMemory({"Home", QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250)});
    const QStringList list = f.dudid.remembered("Home");
    ASSERT_EQ(list.size(), Dudid::kMaxRemembered);
    EXPECT_EQ(list.first(), "10.2.0.5");
    EXPECT_EQ(list.last(), QStringLiteral("10.2.1.%1").arg(Dudid::kMaxRemembered + 4 - 250));
}

TEST(Dudid, JanitorEmptiesTheListOnlyWhenTheFirstAddressIsInAnotherSubnet)
{
    struct Case {
        QStringList remembered;
        QString myAddress;
        QStringList after;
    };
    const Case cases[] = {
        {{"192.168.1.20", "192.168.1.30"}, "192.168.2.10", {}},
        {{"192.168.1.20", "10.0.0.3"}, "192.168.1.10", {"192.168.1.20", "10.0.0.3"}},
        {{}, "192.168.2.10", {}},
    };
    for (const auto& c : cases) {
        DudidFixture f(c.myAddress);
        for (const auto& address : c.remembered)
            f.dudid.addToMemory({"Home", address});
        f.dudid.janitor();
        EXPECT_EQ(f.dudid.remembered("Home"), c.after) << c.myAddress.toStdString();
    }
}

TEST(Dudid, WithoutNetworkNameNothingIsReadOrCleared)
{
    DudidFixture f("192.168.2.10");
    f.dudid.addToMemory({"Home", "192.168.1.20"});
    f.me.platform->setWifiName(std::nullopt);
    f.dudid.janitor();
    f.dudid.discover();
    drainEvents();
    EXPECT_EQ(f.dudid.remembered("Home"), QStringList{"192.168.1.20"});
    EXPECT_TRUE(f.connector.attempts.isEmpty());
}

TEST(Dudid, DiscoverAddsAnsweringPeersButNeverTheOwnDevice)
{
    DudidFixture f;
        for (const auto* address : {"192.168.1.20", "192.168.1.21", "192.168.1.22"})
        f.dudid.addToMemory({"Home", address});
    using K = FakePeerConnector::Kind;
    f.connector.peers["192.168.1.20"] = {K::Greet, descriptor("Tab", "192.168.1.20", "Android", peerId)};
    // The address now belongs to this device: it answers with the own descriptor.
    f.connector.peers["192.168.1.22"] = {K::Greet, descriptor("Me", "192.168.1.22", "Linux", ownId)};
    SignalCounter found(&f.dudid, &Dudid::deviceFound);
    f.dudid.discover();
    ASSERT_TRUE(waitUntil([&] { return f.connector.attempts.size() == 3 && found.count() == 1; }));
    drainEvents();
    EXPECT_EQ(f.connector.attempts, (QStringList{"192.168.1.20", "192.168.1.21", "192.168.1.22"}));
    EXPECT_EQ(f.connector.maxOutstanding, 1);
    EXPECT_EQ(f.me.provider.devices(), (QList<OvraDevice>{{"Tab", "192.168.1.20", peerId, "Android"}}));
    // This path only reads the memory.
    EXPECT_EQ(f.dudid.remembered("Home").size(), 3);
}
