#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "wrapper/app_wrapper_state.h"

#include <QFile>

using namespace ovra;

// A damaged setting read by the window (the set-up gate, the theme, the home screen's choices)
// must fall back to its default instead of throwing out of start-up.
TEST(DamagedSettings, WindowReadsFallBackToDefaults)
{
    test::SimulatedContext sim(PlatformKind::Android);
    const QString box = sim.context->userData().filePath();
    for (const char* key : {"SETUP_COMPLETE", "USE_M3", "TRANSPARENT_WINDOW", "RECEIVE_PROGRESS",
                            "AUTO_DISCOVER", "SHOW_REVIEW", "VIBRATE", "trusted", "name"})
        ASSERT_TRUE(test::damageStoredValue(box, key, QByteArray::fromHex("00"))) << key;

    std::unique_ptr<AppWrapperState> gate;
    ASSERT_NO_THROW(gate = std::make_unique<AppWrapperState>(*sim.platform, sim.settings()));
    EXPECT_FALSE(gate->setupComplete());
    EXPECT_EQ(gate->page(), AppWrapperState::SetupPage);

    auto& s = sim.settings();
    EXPECT_TRUE(s.get(settings::UseM3));
    EXPECT_TRUE(s.get(settings::TransparentWindow));
    EXPECT_TRUE(s.get(settings::ReceiveProgress));
    EXPECT_TRUE(s.get(settings::AutoDiscover));
    EXPECT_TRUE(s.get(settings::ShowReview));
    EXPECT_FALSE(s.get(settings::Vibrate));
    EXPECT_TRUE(s.get(settings::Trusted).isEmpty());
    EXPECT_TRUE(s.get(settings::Name).isEmpty());

    QFile log(sim.context->log().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("USER_DATA: Setting \"SETUP_COMPLETE\" cannot be read"));
}
