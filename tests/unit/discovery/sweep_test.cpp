/*
 * Tests Sweep, which greets the addresses Dudid remembers for the network and then tries all 256
 * addresses sharing the own IPv4 address's first three octets, one at a time. Answering peers are
 * added to the provider and remembered in Dudid. run() starts a sweep and waits for idle, after
 * which the tests check progress values, signals and the FakePeerConnector's attempts. The
 * fixture's options cut the per-address slot to zero so a full sweep is quick, and single tests
 * raise it to check pacing and remembered retries.
 */
#include <gtest/gtest.h>

#include "core/discovery/dudid.h"
#include "core/discovery/sweep.h"
#include "discovery_fixture.h"

#include <QElapsedTimer>

using namespace ovra;
using namespace ovra::discovery;
using namespace ovra::test;

namespace {

// A sweep with no pacing, so 256 fake attempts take no real time.
struct SweepFixture {
    explicit SweepFixture(Sweep::Options options = fast())
        : me("10.1.2.2", ownId),
          dudid(*me.context, me.provider, connector),
          sweep(*me.context, me.provider, dudid, connector, options)
    {
    }
    static Sweep::Options fast()
    {
        Sweep::Options options;
        options.addressSlot = std::chrono::milliseconds(0);
        // Keeps a silent peer from holding the sweep long, since run() returns only once such a
        // peer has been closed.
        options.silentTimeout = std::chrono::milliseconds(200);
        return options;
    }
    void run()
    {
        SignalCounter idle(&sweep, &Sweep::idle);
        ASSERT_TRUE(sweep.start());
        ASSERT_TRUE(waitUntil([&] { return idle.count() > 0; }));
        drainEvents(); // progress values are delivered queued
    }

    Instance me;
    FakePeerConnector connector;
    Dudid dudid;
    Sweep sweep;
    ProgressRecorder progress;
};

} // namespace

TEST(Sweep, OnlyOwnInstanceAnsweringPublishesMilestonesOwnHostAnd255)
{
    SweepFixture f;
    f.connector.peers["10.1.2.2"] = {FakePeerConnector::Kind::Greet,
                                     descriptor("Me", "10.1.2.2", "Linux", ownId)};
    f.run();
    // Values come at 0, every 63 addresses (63, 126, 189, 252), at the host that answered (2, the
    // own instance) and at 255; the own instance is neither added nor remembered.
    EXPECT_EQ(f.progress.values, (QList<int>{0, 2, 63, 126, 189, 252, 255}));
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_TRUE(f.dudid.remembered("Home").isEmpty());
}

TEST(Sweep, TriesAll256AddressesInOrderOneAtATime)
{
    SweepFixture f;
    f.run();
    ASSERT_EQ(f.connector.attempts.size(), 256);
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(f.connector.attempts[n], "10.1.2." + QString::number(n));
    EXPECT_EQ(f.connector.maxOutstanding, 1);
}

TEST(Sweep, PeerIsAddedAndRememberedUnderTheNetworkName)
{
    SweepFixture f;
    f.connector.peers["10.1.2.77"] = {FakePeerConnector::Kind::Greet,
                                      descriptor("Pixel", "10.1.2.77", "Android", peerId)};
    SignalCounter found(&f.sweep, &Sweep::deviceFound);
    f.run();
    EXPECT_EQ(f.me.provider.devices(),
              (QList<OvraDevice>{{"Pixel", "10.1.2.77", peerId, "Android"}}));
    // The peer is remembered under "Home", and its host number 77 appears between the milestones
    // 63 and 126.
    EXPECT_EQ(f.dudid.remembered("Home"), QStringList{"10.1.2.77"});
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(f.progress.values, (QList<int>{0, 63, 77, 126, 189, 252, 255}));
}

TEST(Sweep, PeerAtLastHostPublishesNoExtraValue)
{
    SweepFixture f;
    f.connector.peers["10.1.2.255"] = {FakePeerConnector::Kind::Greet,
                                       descriptor("Edge", "10.1.2.255", "Linux", peerId)};
    f.run();
    // 255 is published as the last value anyway, so a peer there adds no second 255.
    EXPECT_EQ(f.progress.values, (QList<int>{0, 63, 126, 189, 252, 255}));
    EXPECT_EQ(f.me.provider.devices().size(), 1);
}

TEST(Sweep, SameLastIdGroupIsTreatedAsOwnDevice)
{
    SweepFixture f;
    // The full id differs from ownId, yet the device counts as its own, so nothing is added or
    // remembered.
    f.connector.peers["10.1.2.9"] = {
        FakePeerConnector::Kind::Greet,
        descriptor("Clone", "10.1.2.9", "Linux", "ffffffff-0000-4000-8000-9f8e7d6c5b4a")};
    f.run();
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_TRUE(f.dudid.remembered("Home").isEmpty());
}

TEST(Sweep, MalformedAndSilentPeersAddNothingAndAreClosed)
{
    SweepFixture f;
    using K = FakePeerConnector::Kind;
    // Three fields, invalid UTF-8, a 1 MiB greeting and a peer that never answers: none yields a
    // device or progress value, and no greeting stays pending.
    f.connector.peers["10.1.2.3"] = {K::Greet, "only | three | fields"};
    f.connector.peers["10.1.2.4"] = {K::Greet, "bad \xff utf8 | 10.1.2.4 | Linux | x-y"};
    f.connector.peers["10.1.2.5"] = {K::Greet, QByteArray(1 << 20, 'g')};
    f.connector.peers["10.1.2.6"] = {K::Silent, {}};
    f.run(); // idle only once the silent peer has been closed
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_EQ(f.progress.values, (QList<int>{0, 63, 126, 189, 252, 255}));
    EXPECT_EQ(f.sweep.pendingGreetings(), 0);
}

TEST(Sweep, RememberedAddressesAreTriedFirstAndAgainWhileSweeping)
{
    Sweep::Options options = SweepFixture::fast();
    options.addressSlot = std::chrono::milliseconds(2); // ~0.5 s in all
    // With a 100 ms retry over a sweep of about half a second, the remembered address is greeted
    // several times.
    options.rememberedRetry = std::chrono::milliseconds(100);
    SweepFixture f(options);
    f.dudid.addToMemory({"Home", "10.1.2.200"});
    f.connector.peers["10.1.2.200"] = {FakePeerConnector::Kind::Greet,
                                       descriptor("Desk", "10.1.2.200", "Windows", peerId)};
    f.run();
    ASSERT_FALSE(f.connector.attempts.isEmpty());
    // The remembered address is greeted before 10.1.2.0.
    EXPECT_EQ(f.connector.attempts.first(), "10.1.2.200");
    // Once at the start, then on every retry tick, then once more by the sweep itself.
    EXPECT_GE(f.connector.attemptsTo("10.1.2.200"), 3);
    EXPECT_EQ(f.me.provider.devices().size(), 1);
}

TEST(Sweep, CanRunAgainAfterFinishing)
{
    SweepFixture f;
    f.run();
    // running() is false after idle, and a second start() sweeps all 256 addresses again.
    EXPECT_FALSE(f.sweep.running());
    f.connector.attempts.clear();
    f.progress.values.clear();
    f.run();
    EXPECT_EQ(f.connector.attempts.size(), 256);
    EXPECT_EQ(f.progress.values.last(), 255);
}

TEST(Sweep, StartWhileRunningIsRefused)
{
    SweepFixture f;
    SignalCounter finished(&f.sweep, &Sweep::finished);
    ASSERT_TRUE(f.sweep.start());
    // A second start() during a sweep returns false and adds neither a second finished signal nor
    // more attempts.
    EXPECT_FALSE(f.sweep.start());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    drainEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(f.connector.attempts.size(), 256);
}

TEST(Sweep, WithoutAnIpv4AddressEndsQuietly)
{
    // An IPv6 address gives no IPv4 range: the sweep finishes with no attempts, no progress and
    // nothing in the log to open.
    Instance me("fe80::1", ownId);
    FakePeerConnector connector;
    Dudid dudid(*me.context, me.provider, connector);
    Sweep sweep(*me.context, me.provider, dudid, connector, SweepFixture::fast());
    ProgressRecorder progress;
    SignalCounter finished(&sweep, &Sweep::finished);
    sweep.start();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    drainEvents();
    EXPECT_TRUE(connector.attempts.isEmpty());
    EXPECT_TRUE(progress.values.isEmpty());
    EXPECT_FALSE(sweep.running());
    EXPECT_FALSE(me.context->log().openLog(false).has_value());
}

TEST(Sweep, PacesEachAddressToItsSlot)
{
    Sweep::Options options = SweepFixture::fast();
    // With a 4 ms slot, the 255 slots before the last attempt take at least 255 × 4 = 1020 ms.
    options.addressSlot = std::chrono::milliseconds(4);
    SweepFixture f(options);
    QElapsedTimer clock;
    clock.start();
    f.run();
    // 255 slots must have passed before the last attempt; generous upper bound only.
    EXPECT_GE(clock.elapsed(), 255 * 4);
}
