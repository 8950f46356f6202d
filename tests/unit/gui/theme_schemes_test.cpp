/*
 * Checks how Material colour schemes are derived from a platform accent colour. schemesFor yields
 * schemes only when there is an accent and system colours are allowed. schemesFromAccent must keep
 * the accent's hue and give a light and a dark scheme with enough tone contrast. GuiContext
 * exposes the schemes and rebuilds them when the accent arrives, when restarted with the setting
 * off, and when it picks dark mode.
 */
#include <gtest/gtest.h>

#include "color_harmonizer.h"
#include "gui_fixture.h"
#include "ui/gui_context.h"
#include "ui/theme_schemes.h"

#include <QSignalSpy>

#include <cmath>

using namespace ovra;

namespace {

// Distance around the hue circle. For 350 and 10: |350−10| = 340, 340 mod 360 = 340, and min(340,
// 20) gives 20.
double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

double tone(const QColor& c)
{
    return ui::hctFromColor(c).tone;
}

} // namespace

TEST(ThemeSchemes, NoPaletteOrNoSystemColoursMeansTheFixedThemes)
{
    // Either a missing accent or a false "use system colours" flag makes schemesFor return an
    // empty optional, meaning the fixed themes apply.
    EXPECT_FALSE(schemesFor(std::nullopt, true));
    EXPECT_FALSE(schemesFor(0xFF3366CC, false));
    EXPECT_TRUE(schemesFor(0xFF3366CC, true));
}

TEST(ThemeSchemes, LightAndDarkComeFromTheSamePalette)
{
    // The four seeds are spread around the hue circle, so the hue check is not tied to a single
    // colour.
    for (quint32 seed : {0xFF3366CCu, 0xFFE91E63u, 0xFF4CAF50u, 0xFFFFC107u}) {
        const QColor seedColor = QColor::fromRgba(seed);
        const ColorSchemes schemes = schemesFromAccent(seedColor);
        const double seedHue = ui::hctFromColor(seedColor).hue;
        // Both primaries keep the accent's hue.
        EXPECT_LT(hueDistance(ui::hctFromColor(schemes.light.primary).hue, seedHue), 5.0) << seed;
        EXPECT_LT(hueDistance(ui::hctFromColor(schemes.dark.primary).hue, seedHue), 5.0) << seed;
        // Light is light and dark is dark, with readable text on both.
        EXPECT_GT(tone(schemes.light.background), 95);
        EXPECT_LT(tone(schemes.dark.background), 15);
        // Text contrast is measured as a tone gap: the background must be more than 70 tone points
        // away from onBackground in each scheme.
        EXPECT_GT(tone(schemes.light.background) - tone(schemes.light.onBackground), 70);
        EXPECT_GT(tone(schemes.dark.onBackground) - tone(schemes.dark.background), 70);
        EXPECT_GT(std::abs(tone(schemes.light.primary) - tone(schemes.light.onPrimary)), 50);
        EXPECT_GT(std::abs(tone(schemes.dark.primary) - tone(schemes.dark.onPrimary)), 50);
        // A derived scheme never passes for a built-in one (toasts harmonise only derived ones).
        EXPECT_NE(schemes.light.background, QColor("#FAFAFA"));
        EXPECT_NE(schemes.dark.background, QColor("#111111"));
    }
}

TEST(ThemeSchemes, TheShellFollowsTheSimulatedAccentPalette)
{
    test::SimulatedContext sim(PlatformKind::Android);
    GuiContext gui(*sim.context, {}, std::nullopt);
    // No accent has been reported yet, so no scheme exists and the property is an invalid
    // QVariant.
    EXPECT_FALSE(gui.lightScheme().isValid());
    QSignalSpy changes(&gui, &GuiContext::schemesChanged);

    // The palette arrives later; the root is built again with it.
    sim.platform->setAccentColor(0xFF6750A4);
    // The accent arriving emits schemesChanged exactly once.
    EXPECT_EQ(changes.size(), 1);
    const QVariantMap light = gui.lightScheme().toMap();
    const QVariantMap dark = gui.darkScheme().toMap();
    ASSERT_FALSE(light.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NE(light.value("background"), dark.value("background"));

    // With system colours turned off, the next build uses the fixed themes again.
    sim.settings().set(settings::UseM3, false);
    // Changing the setting does nothing by itself; the schemes are cleared only when restart()
    // rebuilds the context.
    gui.restart();
    EXPECT_FALSE(gui.lightScheme().isValid());
    EXPECT_FALSE(gui.darkScheme().isValid());
}

TEST(ThemeSchemes, LinuxOffersNoPalette)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiContext gui(*sim.context, {}, std::nullopt);
    // The Linux simulation never reports an accent, so no scheme is ever derived.
    EXPECT_FALSE(gui.lightScheme().isValid());
}

TEST(ThemeSchemes, ThePlatformChoosesLightOrDarkUnlessTold)
{
    test::SimulatedContext sim(PlatformKind::MacOS);
    sim.platform->setPrefersDarkMode(true);
    // A nullopt third argument lets the platform's preference decide, while an explicit false
    // overrides it even though the platform prefers dark.
    EXPECT_TRUE(GuiContext(*sim.context, {}, std::nullopt).dark());
    EXPECT_FALSE(GuiContext(*sim.context, {}, false).dark());
}
