/*
 * Checks how the window material is chosen at startup. windowsBuildNumber reads the build from the
 * OS version text, isWindows11 compares it with 22000, and initialiseWindow sets mica or acrylic
 * on Windows in the brightness found at start. It makes no platform call on Linux, Android or iOS.
 */
#include <gtest/gtest.h>

#include "platform/simulated/simulated_platform.h"
#include "test_support.h"
#include "wrapper/window_setup.h"

#include <qcoro/qcorotask.h>

using namespace ovra;

TEST(WindowSetup, BuildNumberIsTheLastWordWithoutItsClosingParenthesis)
{
    struct Case {
        QString text;
        std::optional<int> build;
    };
    // The build is the last space-separated word with its final character dropped, parsed as an
    // integer. So "Build 19045" gives 1904, "Pro" becomes "Pr" and fails, "x" becomes empty and
    // fails, and empty text has no word at all.
    const Case cases[] = {
        {"Windows 10 Pro 22H2 (Build 19045)", 19045},
        {"Windows 11 Home 23H2 (Build 22631)", 22631},
        {"Windows 11 Pro (Build 22000)", 22000},
        {"(Build 7)", 7},
        {"Windows 10 Pro", std::nullopt},
        {"Build 19045", 1904}, // the last character is dropped whatever it is
        {"", std::nullopt},
        {"Windows (Build x)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsBuildNumber(c.text), c.build) << c.text.toStdString();
}

TEST(WindowSetup, Windows11StartsAtBuild22000)
{
    // 22000 is the first build counted as Windows 11; 21999 is not.
    EXPECT_TRUE(isWindows11(22000));
    EXPECT_TRUE(isWindows11(22631));
    EXPECT_FALSE(isWindows11(21999));
    EXPECT_FALSE(isWindows11(19045));
}

TEST(WindowSetup, WindowsMaterialFollowsTheBuildAndTheBrightnessAtStart)
{
    struct Case {
        QString version;
        bool dark;
        QString effect;
    };
    // The build picks mica or acrylic, and the brightness picks the background, #FFFAFAFA for
    // light or #FF111111 for dark.
    const Case cases[] = {
        {"Windows 11 Pro (Build 22000)", false, "windowEffects.setEffect(mica;#FFFAFAFA;light)"},
        {"Windows 10 Pro (Build 21999)", false, "windowEffects.setEffect(acrylic;#FFFAFAFA;light)"},
        {"Windows 10 Pro 22H2 (Build 19045)", true, "windowEffects.setEffect(acrylic;#FF111111;dark)"},
        {"Windows 11 Home (Build 22631)", true, "windowEffects.setEffect(mica;#FF111111;dark)"},
        // An unreadable version counts as an older Windows.
        {"Windows", false, "windowEffects.setEffect(acrylic;#FFFAFAFA;light)"},
    };
    for (const auto& c : cases) {
        SimulatedPlatform platform(PlatformKind::Windows);
        platform.setOperatingSystemVersion(c.version);
        platform.setPrefersDarkMode(c.dark);
        // waitFor drives the coroutine to completion, so the effect call is already logged when
        // checked.
        QCoro::waitFor(initialiseWindow(platform));
        EXPECT_EQ(platform.calls().last(), c.effect) << c.version.toStdString();
        // Switching the system's brightness afterwards changes nothing.
        platform.setPrefersDarkMode(!c.dark);
        // Pending events are processed so that any reaction to the brightness change would already
        // be logged; exactly one setEffect call remains.
        test::drainEvents();
        EXPECT_EQ(platform.calls().filter("setEffect").size(), 1);
    }
}

TEST(WindowSetup, NothingHappensWithoutAWindowMaterial)
{
    for (PlatformKind kind : {PlatformKind::Linux, PlatformKind::Android, PlatformKind::iOS}) {
        SimulatedPlatform platform(kind);
        QCoro::waitFor(initialiseWindow(platform));
        // Not even the brightness is asked for on these kinds: the call log stays empty.
        EXPECT_TRUE(platform.calls().isEmpty()) << platformText(kind).toStdString();
    }
}
