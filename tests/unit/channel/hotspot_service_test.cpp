/*
 * Tests HotspotService joining a hotspot on a simulated platform. On Android a disabled Wi-Fi is
 * switched on before the join, while the other kinds go straight to the attempt. A success clears
 * the prevent-disconnect flag; a failed join toasts and keeps it set. Every case builds a fresh
 * Hotspot fixture.
 */
#include <gtest/gtest.h>

#include "core/network/hotspot_service.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/app_state_provider.h"
#include "recording_prompter.h"

#include <optional>

using namespace ovra;

namespace {

struct Hotspot {
    // Members are built in declaration order, so platform, appState and prompter exist before the
    // service takes references to them.
    explicit Hotspot(PlatformKind kind) : platform(kind), service(platform, appState, prompter)
    {
        appState.setPreventDisconnect(true); // the scanner sets it before the attempt
    }
    std::optional<bool> join(const QString& ssid, const QString& password = QStringLiteral("pw"))
    {
        std::optional<bool> result;
        // The result stays empty unless the callback runs before connectToHotspot returns, so an
        // answer arriving later would fail the comparison with true or false.
        service.connectToHotspot(ssid, password, [&](bool joined) { result = joined; });
        return result;
    }
    SimulatedPlatform platform;
    AppStateProvider appState;
    RecordingPrompter prompter;
    HotspotService service;
};

} // namespace

TEST(HotspotService, AndroidSwitchesWifiOnFirstThenJoins)
{
    Hotspot h(PlatformKind::Android);
    h.platform.wifi().setEnabled(false);
    EXPECT_EQ(h.join(QStringLiteral("Cafe"), QStringLiteral("s3cret")), true);
    EXPECT_EQ(h.platform.wifi().requests(), (QStringList{"enable", "join"}));
    EXPECT_EQ(h.platform.wifi().joined(), (QList<SimulatedWifi::Join>{{"Cafe", "s3cret"}}));
    EXPECT_FALSE(h.appState.preventDisconnect());
    EXPECT_TRUE(h.prompter.toasts().isEmpty());
}

TEST(HotspotService, OtherPlatformsGoStraightToTheAttempt)
{
    for (const auto kind : {PlatformKind::iOS, PlatformKind::Linux, PlatformKind::Windows}) {
        Hotspot h(kind);
        h.platform.wifi().setEnabled(false);
        // With Wi-Fi off, these kinds request no "enable"; the single "join" attempt fails, giving
        // false.
        EXPECT_EQ(h.join(QStringLiteral("Cafe")), false);
        EXPECT_EQ(h.platform.wifi().requests(), QStringList{"join"});
    }
}

TEST(HotspotService, FailuresToastFailedToConnectAndKeepTheFlag)
{
    struct Case {
        const char* name;
        QString ssid;
        std::optional<QString> joinError;
    };
    // The 33-character name and the empty name fail with no join error set, so only their names
    // cause the failure; the 32-character name after the loop succeeds.
    const Case cases[] = {
        {"wrong password", QStringLiteral("Cafe"), QStringLiteral("Secrets were required")},
        {"name of 33 characters", QString(33, QLatin1Char('n')), std::nullopt},
        {"empty name", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        Hotspot h(PlatformKind::Android);
        h.platform.wifi().setJoinError(c.joinError);
        EXPECT_EQ(h.join(c.ssid), false) << c.name;
        ASSERT_EQ(h.prompter.toasts().size(), 1) << c.name;
        EXPECT_EQ(h.prompter.toasts()[0].text, QStringLiteral("Failed to connect.")) << c.name;
        EXPECT_TRUE(h.appState.preventDisconnect()) << c.name;
    }
    // 32 characters is still a name.
    Hotspot h(PlatformKind::Android);
    EXPECT_EQ(h.join(QString(32, QLatin1Char('n'))), true);
}

TEST(HotspotService, RefusedSwitchOnFailsSilently)
{
    Hotspot h(PlatformKind::Android);
    h.platform.wifi().setEnabled(false);
    // When switching Wi-Fi on is refused, only "enable" is requested: no join follows and no toast
    // is shown.
    h.platform.wifi().setEnableRefused(true);
    EXPECT_EQ(h.join(QStringLiteral("Cafe")), false);
    EXPECT_TRUE(h.prompter.toasts().isEmpty());
    EXPECT_EQ(h.platform.wifi().requests(), QStringList{"enable"});
}
