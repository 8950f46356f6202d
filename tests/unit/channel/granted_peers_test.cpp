/*
 * Tests GrantedPeers against a fake clock that moves only when a test adds to it. A grant lapses
 * exactly five minutes after its last stamp. touch and a repeated grant restamp it, and an
 * IPv4-mapped IPv6 address counts as the plain IPv4 one.
 */
#include <gtest/gtest.h>

#include "core/file_transfer/granted_peers.h"

using namespace ovra;
using namespace std::chrono_literals;

namespace {

// The returned clock captures `this`, so a FakeClock must outlive the GrantedPeers holding its
// clock.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    GrantedPeers::Clock clock()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST(GrantedPeers, UnusedGrantLapsesAfterFiveMinutes)
{
    FakeClock time;
    GrantedPeers peers(time.clock());
    peers.grant("10.0.0.5");
    // At 5 min − 1 ms the grant still holds; at exactly 5 min it has lapsed.
    time.now += 5min - 1ms;
    EXPECT_EQ(peers.addresses(), QStringList{"10.0.0.5"});
    time.now += 1ms;
    EXPECT_TRUE(peers.addresses().isEmpty());
    EXPECT_FALSE(peers.isGranted("10.0.0.5"));
}

TEST(GrantedPeers, EachUseRestartsTheFiveMinutes)
{
    FakeClock time;
    GrantedPeers peers(time.clock());
    peers.grant("10.0.0.5");
    time.now += 4min;
    EXPECT_TRUE(peers.isGranted("10.0.0.5"));
    // Trace: granted at 0 and touched at 8 min, so it is still granted at 12 min (4 after the
    // touch) and lapsed at 17 min (9 after).
    time.now += 4min;
    peers.touch("10.0.0.5");
    time.now += 4min;
    EXPECT_TRUE(peers.isGranted("10.0.0.5"));
    time.now += 5min;
    EXPECT_FALSE(peers.isGranted("10.0.0.5"));
    peers.touch("10.0.0.5");  // a lapsed grant is not revived by a touch
    EXPECT_FALSE(peers.isGranted("10.0.0.5"));
}

TEST(GrantedPeers, GrantRevokeAndRegrant)
{
    FakeClock time;
    GrantedPeers peers(time.clock());
    EXPECT_FALSE(peers.isGranted("10.0.0.5"));
    peers.grant("10.0.0.5");
    peers.grant("10.0.0.6");
    peers.revoke("10.0.0.5");
    EXPECT_FALSE(peers.isGranted("10.0.0.5"));
    EXPECT_TRUE(peers.isGranted("10.0.0.6"));
    time.now += 4min;
    peers.grant("10.0.0.6");  // granting again stamps anew
    time.now += 4min;
    EXPECT_TRUE(peers.isGranted("10.0.0.6"));
}

TEST(GrantedPeers, MappedIpv4AddressIsTheSamePeer)
{
    // No clock is given; this test needs no time to pass.
    GrantedPeers peers;
    peers.grant("::ffff:192.168.1.20");
    EXPECT_TRUE(peers.isGranted("192.168.1.20"));
    peers.revoke("192.168.1.20");
    EXPECT_FALSE(peers.isGranted("::ffff:192.168.1.20"));
}
