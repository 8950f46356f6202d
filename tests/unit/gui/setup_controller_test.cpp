/*
 * Checks SetupController, the onboarding flow. nameToStore decides which typed names are kept.
 * begin() creates the identity in the background until ready() holds. finish() on desktop and
 * permissionsGranted() on Android store the name, set SetupComplete and later emit openHome with a
 * flag that is true only on the Android path. A controller destroyed before finishing writes none
 * of this.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/setup/setup_controller.h"

#include <QSignalSpy>

using namespace ovra;
using ovra::ui::SetupController;

// Names count characters, not UTF-16 units: three emoji are six units yet are still refused. More
// than three characters are needed, and only the first 16 are kept. " | " and " // " are removed,
// leaving one space between the words. The same marks without spaces, as in "A|B//C", stay.
TEST(Setup, OnlyNamesLongerThanThreeCharactersAreStored)
{
    struct Case {
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {"", ""},
        {"Bob", ""},
        {"Bobo", "Bobo"},
        {"Kitchen PC", "Kitchen PC"},
        {"ÄÖÜ", ""},
        {"😀😀😀", ""},          // three characters, six UTF-16 units
        {"😀😀😀😀", "😀😀😀😀"},
        {"0123456789abcdefg", "0123456789abcdef"}, // the field takes 16 at most
        // The name travels inside " | " and " // " joined texts.
        {"Work | Laptop", "Work Laptop"},
        {"Mine // Yours", "Mine Yours"},
        {"ab | | cd", "ab cd"},
        {"A|B//C", "A|B//C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupController::nameToStore(c.typed), c.stored) << c.typed.toStdString();
}

// Construction alone writes no identity. The name, platform text and Id only appear once setup has
// become ready after begin().
TEST(Setup, TheIdentityIsMadeWhenTheIntroEnds)
{
    test::SimulatedContext sim(PlatformKind::Windows);
    SetupController setup(*sim.platform, sim.settings());
    EXPECT_FALSE(setup.ready());
    EXPECT_TRUE(sim.settings().get(settings::Id).isEmpty());
    setup.begin(0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
    EXPECT_FALSE(setup.generatedName().isEmpty());
    EXPECT_EQ(setup.platformText(), "Windows");
    EXPECT_EQ(sim.settings().get(settings::Name), setup.generatedName());
    EXPECT_FALSE(sim.settings().get(settings::Id).isEmpty());
}

// When the device name lookup fails, setup still becomes ready, with an empty name and empty
// platform text.
TEST(Setup, AnUnsupportedPlatformStillBecomesReady)
{
    test::SimulatedContext sim(PlatformKind::Android);
    sim.platform->setDeviceNameFailure("no device information");
    SetupController setup(*sim.platform, sim.settings());
    setup.begin(0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
    EXPECT_TRUE(setup.generatedName().isEmpty());
    EXPECT_TRUE(setup.platformText().isEmpty());
}

// The typed name becomes Name, and the generated name moves to DeviceModel. openHome carries false
// here.
TEST(Setup, DesktopFinishStoresTheNameAndOpensHomeWithoutTheAfterOnboardingFlag)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    SetupController setup(*sim.platform, sim.settings());
    setup.begin(0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
    QSignalSpy home(&setup, &SetupController::openHome);
    setup.setTypedName("Kitchen PC");
    setup.finish();
    EXPECT_EQ(sim.settings().get(settings::Name), "Kitchen PC");
    EXPECT_EQ(sim.settings().get(settings::DeviceModel), setup.generatedName());
    EXPECT_TRUE(sim.settings().get(settings::SetupComplete));
    EXPECT_TRUE(home.isEmpty()); // 100 ms later
    ASSERT_TRUE(test::waitUntil([&] { return !home.isEmpty(); }));
    EXPECT_EQ(home.first().first().toBool(), false);
    // A second finish emits nothing more: the spy still holds one emission.
    setup.finish();
    test::drainEvents();
    EXPECT_EQ(home.size(), 1);
}

// "Bob" has only three characters, so the generated name stays as Name while setup still
// completes.
TEST(Setup, AShortNameKeepsTheGeneratedOne)
{
    test::SimulatedContext sim(PlatformKind::Windows);
    SetupController setup(*sim.platform, sim.settings());
    setup.begin(0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
    setup.setTypedName("Bob");
    setup.finish();
    EXPECT_EQ(sim.settings().get(settings::Name), setup.generatedName());
    EXPECT_TRUE(sim.settings().get(settings::SetupComplete));
}

// On Android, permissionsGranted sets working at once and done later. SetupComplete is written
// only when openHome fires with true, after the check mark has shown.
TEST(Setup, AndroidWorksThenShowsItsCheckMarkThenFinishes)
{
    test::SimulatedContext sim(PlatformKind::Android);
    SetupController setup(*sim.platform, sim.settings());
    EXPECT_TRUE(setup.onAndroid());
    setup.begin(0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
    QSignalSpy home(&setup, &SetupController::openHome);
    setup.setTypedName("Pixel of Ann");
    setup.permissionsGranted();
    EXPECT_TRUE(setup.working());
    EXPECT_FALSE(setup.done());
    EXPECT_FALSE(sim.settings().get(settings::SetupComplete));
    ASSERT_TRUE(test::waitUntil([&] { return setup.done(); }));
    EXPECT_TRUE(home.isEmpty());
    EXPECT_FALSE(sim.settings().get(settings::SetupComplete));
    ASSERT_TRUE(test::waitUntil([&] { return !home.isEmpty(); }));
    EXPECT_EQ(home.first().first().toBool(), true);
    EXPECT_EQ(sim.settings().get(settings::Name), "Pixel of Ann");
    EXPECT_TRUE(sim.settings().get(settings::SetupComplete));
}

// Leaving the scope destroys the controller before finish(), so neither the typed name nor
// SetupComplete is written.
TEST(Setup, LeavingBeforeFinishLeavesSetUpIncomplete)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    {
        SetupController setup(*sim.platform, sim.settings());
        setup.begin(0);
        ASSERT_TRUE(test::waitUntil([&] { return setup.ready(); }));
        setup.setTypedName("Never stored");
    }
    EXPECT_FALSE(sim.settings().get(settings::SetupComplete));
    EXPECT_NE(sim.settings().get(settings::Name), "Never stored");
}
