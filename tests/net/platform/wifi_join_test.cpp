#include <gtest/gtest.h>

#include "platform/linux/network_manager_wifi.h"
#include "test_support.h"

#include <optional>

using namespace ovra;

// The namespace these tests run in has no system bus, as a desktop without NetworkManager
// has none to answer: joining is refused cleanly instead of hanging or crashing.
TEST(NetworkManagerWifi, WithoutNetworkManagerAJoinFailsWithAClearText)
{
    NetworkManagerWifi wifi;
    EXPECT_FALSE(wifi.isEnabled());
    std::optional<std::optional<QString>> outcome;
    wifi.join(QStringLiteral("Cafe"), QStringLiteral("s3cret"),
              [&](std::optional<QString> error) { outcome = error; });
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ(**outcome, QStringLiteral("NetworkManager is not running."));
}

TEST(NetworkManagerWifi, OverlongNameIsRefusedBeforeAnythingIsAsked)
{
    NetworkManagerWifi wifi;
    std::optional<QString> error;
    wifi.join(QString(33, QLatin1Char('n')), QStringLiteral("pw"), [&](std::optional<QString> e) { error = e; });
    EXPECT_EQ(error, QStringLiteral("The network name is longer than 32 bytes."));
}
