/*
 * Exercises the Dudid address memory and its helpers with a fake platform and a FakePeerConnector.
 * Network names come from getSsid, and addresses are remembered per network name in the context's
 * "dudid" box. janitor() clears a stale list and discover() greets each remembered address. Each
 * test builds a fresh DudidFixture, fills the memory with addToMemory, then calls janitor() or
 * discover() and drains the event loop before it checks the provider, the connector's attempts or
 * the log. The tests rely on the fake platform reporting "Home" until a test changes it.
 */
#include <gtest/gtest.h>

#include "core/discovery/dudid.h"
#include "core/discovery/dudid_helpers.h"
#include "discovery_fixture.h"

#include <QElapsedTimer>
#include <QFile>

using namespace ovra;
using namespace ovra::test;

namespace {

// Builds the own Instance at the given address with ownId, and a Dudid wired to its context, its
// provider and the fake connector; me and connector are declared before dudid because its
// constructor takes both.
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
    // A Wi-Fi name comes back unchanged, non-ASCII characters included, and with no Wi-Fi name the
    // result is empty.
    f.me.platform->setWifiName(QString("Café 5G"));
    EXPECT_EQ(DudidHelpers::getSsid(*f.me.platform), "Café 5G");
    f.me.platform->setWifiName(std::nullopt);
    EXPECT_EQ(DudidHelpers::getSsid(*f.me.platform), std::nullopt);
    // On Ethernet the Wi-Fi name is ignored and the fixed name "ETHERNET" is returned.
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
    const auto stored = f.me.context->dudid().get("Home").value;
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
        // A fresh fixture per case, since the own address is fixed when the Instance is built.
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
    // With the network name gone, janitor() keeps a list from another subnet and discover() greets
    // nobody.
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
    // .20 answers as a peer, .21 has no scripted answer, and .22 answers with ownId.
    f.connector.peers["192.168.1.20"] = {K::Greet, descriptor("Tab", "192.168.1.20", "Android", peerId)};
    // The address now belongs to this device: it answers with the own descriptor.
    f.connector.peers["192.168.1.22"] = {K::Greet, descriptor("Me", "192.168.1.22", "Linux", ownId)};
    SignalCounter found(&f.dudid, &Dudid::deviceFound);
    f.dudid.discover();
    // Attempts follow memory order, and maxOutstanding of 1 shows that one greeting is open at a
    // time.
    ASSERT_TRUE(waitUntil([&] { return f.connector.attempts.size() == 3 && found.count() == 1; }));
    drainEvents();
    EXPECT_EQ(f.connector.attempts, (QStringList{"192.168.1.20", "192.168.1.21", "192.168.1.22"}));
    EXPECT_EQ(f.connector.maxOutstanding, 1);
    EXPECT_EQ(f.me.provider.devices(), (QList<OvraDevice>{{"Tab", "192.168.1.20", peerId, "Android"}}));
    // This path only reads the memory.
    EXPECT_EQ(f.dudid.remembered("Home").size(), 3);
}

// The memory read the box through throwing calls: a damaged list took the sweep down with it.
TEST(Dudid, ADamagedListCountsAsEmptyIsLoggedOnceAndIsReplacedByTheNextAddition)
{
    struct Case {
        const char* name;
        QByteArray stored;  // empty: a text value, the wrong kind
        const char* logged;
    };
    // The first case overwrites the stored bytes through damageStoredValue; the second stores a
    // plain text value where a list is expected.
    const Case cases[] = {
        {"undecodable", QByteArray::fromHex("01ffffff"), "cannot be read, none are used"},
        {"not a list", {}, "are no list of addresses, none are used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DudidFixture f;
        auto& box = f.me.context->dudid();
        if (c.stored.isEmpty())
            ASSERT_TRUE(box.put("Home", store::Value::fromText("192.168.1.20")));
        else
            ASSERT_TRUE(damageStoredValue(box.filePath(), "Home", c.stored));

        // remembered(), discover() and janitor() all meet the damaged entry, yet no connection is
        // attempted and the "Remembered devices" line is logged exactly once.
        EXPECT_TRUE(f.dudid.remembered("Home").isEmpty());
        f.dudid.discover();
        f.dudid.janitor();
        drainEvents();
        EXPECT_TRUE(f.connector.attempts.isEmpty());
        QFile log(f.me.context->log().logPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_EQ(text.count("DISCOVERY_SERVICE: Remembered devices of \"Home\""), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(c.logged)) << text.toStdString();

        // addToMemory still succeeds and overwrites the damaged value with a fresh one-entry list.
        EXPECT_TRUE(f.dudid.addToMemory({"Home", "192.168.1.30"}));
        EXPECT_EQ(f.dudid.remembered("Home"), QStringList{"192.168.1.30"});
    }
}
