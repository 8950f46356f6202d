/*
 * Tests LocalAddress. getIp picks the device address from a SimulatedPlatform's connectivity,
 * interface list and Wi-Fi address, and falls back to 127.0.0.1. It logs only unexpected platform
 * failures to the LogService, and a pinned address given to the constructor overrides the
 * platform. getSubnet keeps the first three parts of an IPv4 address.
 */
#include <gtest/gtest.h>

#include "core/device/local_address.h"
#include "log_service.h"
#include "platform/simulated/simulated_platform.h"
#include "test_support.h"

#include <QFile>

using namespace ovra;

namespace {

// Each case gets its own temporary directory and log, so what one case logs cannot reach another.
// The header supplier returns fixed device values.
struct Fixture {
    test::TempDataDir dir;
    logger::LogService log{dir.path(), [] { return logger::DeviceHeader{"id", "m", "Linux", "1"}; }};

};

} // namespace

TEST(LocalAddress, AnswersByPlatformAndConnection)
{
    struct Case {
        PlatformKind kind;
        ConnectivityKind connectivity;
        std::optional<QString> wifi;
        QString expected;
    };
    const QList<NetworkInterfaceInfo> interfaces = {{"vEthernet", {"172.20.0.1", "fe80::1"}},
                                                    {"eth0", {"192.168.1.5"}}};
    const Case cases[] = {
        // A virtual adapter listed first wins on Windows, whatever the connection kind.
        {PlatformKind::Windows, ConnectivityKind::Wifi, "192.168.1.7", "172.20.0.1"},
        {PlatformKind::Linux, ConnectivityKind::Ethernet, "192.168.1.7", "172.20.0.1"},
        {PlatformKind::Android, ConnectivityKind::Wifi, "192.168.1.7", "192.168.1.7"},
        {PlatformKind::Android, ConnectivityKind::Wifi, std::nullopt, "127.0.0.1"},
    };
    for (const auto& c : cases) {
        Fixture f;
        SimulatedPlatform platform(c.kind, f.dir.path());
        platform.setConnectivity(c.connectivity);
        platform.setInterfaces(interfaces);
        platform.setWifiIpv4(c.wifi);
        EXPECT_EQ(LocalAddress(platform, &f.log).getIp(), c.expected);
        // Having no address is not an error worth logging.
        EXPECT_FALSE(f.log.openLog(false).has_value());
    }
}

TEST(LocalAddress, NoInterfaceOnWiredAnswersLoopbackWithoutLog)
{
    Fixture f;
    SimulatedPlatform platform(PlatformKind::Windows, f.dir.path());
    EXPECT_EQ(LocalAddress(platform, &f.log).getIp(), "127.0.0.1");
    EXPECT_FALSE(f.log.openLog(false).has_value());
}

namespace {
class FailingPlatform : public SimulatedPlatform {
public:
    using SimulatedPlatform::SimulatedPlatform;
    // Every Wi-Fi lookup throws PlatformError, which drives getIp onto its error path.
    std::optional<QString> wifiIpv4() const override { throw PlatformError("permission denied"); }
};
} // namespace

TEST(LocalAddress, UnexpectedFailureIsLoggedUnderGetIp)
{
    Fixture f;
    FailingPlatform platform(PlatformKind::Android, f.dir.path());
    EXPECT_EQ(LocalAddress(platform, &f.log).getIp(), "127.0.0.1");
    QFile file(f.log.logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log line carries the tag GET_IP followed by the platform's error text.
    EXPECT_TRUE(file.readAll().contains("]: GET_IP: permission denied"));
}

TEST(LocalAddress, PinnedAddressWins)
{
    Fixture f;
    SimulatedPlatform platform(PlatformKind::Linux, f.dir.path());
    platform.setWifiIpv4("192.168.1.7");
    // The third argument pins the address, so the Wi-Fi address is ignored.
    EXPECT_EQ(LocalAddress(platform, &f.log, QStringLiteral("127.0.0.2")).getIp(), "127.0.0.2");
}

TEST(LocalAddress, Subnet)
{
    EXPECT_EQ(LocalAddress::getSubnet("192.168.1.37"), "192.168.1");
    EXPECT_EQ(LocalAddress::getSubnet("10.0.0.5"), "10.0.0");
    EXPECT_EQ(LocalAddress::getSubnet("127.0.0.1"), "127.0.0");
    // Only dotted IPv4 input is accepted; IPv6 and empty text throw std::invalid_argument.
    EXPECT_THROW(LocalAddress::getSubnet("fe80::1"), std::invalid_argument);
    EXPECT_THROW(LocalAddress::getSubnet(""), std::invalid_argument);
}
