/*
 * Checks RateApp's decision to show the rating prompt. The static shouldShow takes a platform,
 * whether the user still allows the prompt, and a draw below kDraws. The instance form reads its
 * draw from the function it was built with and its setting from the store. Agreeing clears the
 * ShowReview setting, and it asks the platform for a review only where one is available.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/misc/rate_app.h"

using namespace ovra;
using ovra::ui::RateApp;

TEST(RateApp, OnlyPhonesThatHaveNotAgreedAndDrawAbove15)
{
    // Desktops never show the prompt, whatever the draw.
    for (PlatformKind kind : {PlatformKind::Windows, PlatformKind::MacOS, PlatformKind::Linux})
        for (int draw = 0; draw < RateApp::kDraws; ++draw)
            EXPECT_FALSE(RateApp::shouldShow(kind, true, draw));
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::iOS}) {
        int shown = 0;
        for (int draw = 0; draw < RateApp::kDraws; ++draw) {
            EXPECT_FALSE(RateApp::shouldShow(kind, false, draw));
            shown += RateApp::shouldShow(kind, true, draw) ? 1 : 0;
        }
        // Three showing draws, with 15 refused and 16 and 18 accepted, pin the rule: only draws
        // above 15 pass, and only while the setting allows it.
        EXPECT_EQ(shown, 3);
        EXPECT_FALSE(RateApp::shouldShow(kind, true, 15));
        EXPECT_TRUE(RateApp::shouldShow(kind, true, 16));
        EXPECT_TRUE(RateApp::shouldShow(kind, true, 18));
    }
}

TEST(RateApp, TheDrawAndTheSettingDecide)
{
    test::SimulatedContext sim(PlatformKind::Android);
    int next = 16;
    // The lambda captures next by reference, so each shouldShow call sees the value set just
    // before it: 16 shows and 3 does not.
    RateApp rate(*sim.platform, sim.settings(), [&] { return next; });
    EXPECT_TRUE(rate.shouldShow());
    next = 3;
    EXPECT_FALSE(rate.shouldShow());
    next = 17;
    // Draw 17 alone would show, so the false result comes from the setting alone.
    sim.settings().set(settings::ShowReview, false);
    EXPECT_FALSE(rate.shouldShow());
}

TEST(RateApp, AgreeingAsksForTheReviewAndNeverShowsAgain)
{
    test::SimulatedContext sim(PlatformKind::iOS);
    RateApp rate(*sim.platform, sim.settings(), [] { return 18; });
    // Clearing first keeps any calls made while the model was built out of the check below.
    sim.platform->clearCalls();
    rate.agree();
    EXPECT_TRUE(sim.platform->calls().contains("requestReview"));
    EXPECT_FALSE(sim.settings().get(settings::ShowReview));
    EXPECT_FALSE(rate.shouldShow());
}

TEST(RateApp, NoReviewFacilityStillStopsThePrompt)
{
    test::SimulatedContext sim(PlatformKind::Android);
    // With no review facility, agreeing still turns the setting off, so the prompt stops coming
    // back.
    sim.platform->setReviewAvailable(false);
    RateApp rate(*sim.platform, sim.settings(), [] { return 18; });
    sim.platform->clearCalls();
    rate.agree();
    EXPECT_FALSE(sim.platform->calls().contains("requestReview"));
    EXPECT_FALSE(sim.settings().get(settings::ShowReview));
}
