/*
 * Tests AppWrapperState, the gate that picks the window's page. It shows the setup page until the
 * set-up flag read at construction is true. After that it shows a page per network state, derived
 * from the simulated platform's connectivity and followed on each connectivity change. The tests
 * also check that watching a Shell's app state counts rebuilds, that a destroyed gate survives
 * later notifications without harm, and that two Shells hold separate providers.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "providers/app_state_provider.h"
#include "wrapper/app_wrapper_state.h"
#include "ui/shell.h"

#include <QSignalSpy>

using namespace ovra;

using Page = AppWrapperState::Page;

TEST(Gate, ConnectivityKindsMapToNetworkStates)
{
    using State = AppWrapperState::NetworkState;
    // Only Wifi and Ethernet count as connected, and Mobile maps to ap. Every other kind,
    // including Vpn and Bluetooth, maps to none.
    const std::pair<ConnectivityKind, State> cases[] = {
        {ConnectivityKind::Wifi, State::connected},      {ConnectivityKind::Ethernet, State::connected},
        {ConnectivityKind::Mobile, State::ap},           {ConnectivityKind::Vpn, State::none},
        {ConnectivityKind::Bluetooth, State::none},      {ConnectivityKind::Other, State::none},
        {ConnectivityKind::None, State::none},
    };
    for (const auto& [kind, state] : cases)
        EXPECT_EQ(AppWrapperState::updater(kind), state) << connectivityText(kind).toStdString();
    // text returns keys of the form _NetworkStates.<state>, not display wording.
    EXPECT_EQ(AppWrapperState::text(State::connected), "_NetworkStates.connected");
    EXPECT_EQ(AppWrapperState::text(State::ap), "_NetworkStates.ap");
    EXPECT_EQ(AppWrapperState::text(State::none), "_NetworkStates.none");
}

TEST(Gate, FirstLaunchShowsOnboardingEvenWithoutANetwork)
{
    test::SimulatedContext sim(PlatformKind::Android);
    // While set-up is incomplete, the connectivity neither blocks the setup page nor moves the
    // gate off it when it changes.
    sim.platform->setConnectivity(ConnectivityKind::None);
    AppWrapperState gate(*sim.platform, sim.settings());
    EXPECT_FALSE(gate.setupComplete());
    EXPECT_EQ(gate.page(), Page::SetupPage);
    sim.platform->setConnectivity(ConnectivityKind::Wifi);
    EXPECT_EQ(gate.page(), Page::SetupPage);
}

TEST(Gate, FollowsEveryConnectivityChange)
{
    test::SimulatedContext sim(PlatformKind::Android);
    sim.settings().set(settings::SetupComplete, true);
    AppWrapperState gate(*sim.platform, sim.settings());
    QSignalSpy pageChanges(&gate, &AppWrapperState::pageChanged);
    // The simulated platform starts connected, so a completed set-up opens on NetworkPage.
    EXPECT_EQ(gate.page(), Page::NetworkPage);

    const std::pair<ConnectivityKind, Page> steps[] = {
        {ConnectivityKind::Mobile, Page::MobileDataPage},
        {ConnectivityKind::None, Page::NoConnectionPage},
        {ConnectivityKind::Wifi, Page::NetworkPage},
        {ConnectivityKind::Ethernet, Page::NetworkPage},
    };
    for (const auto& [kind, page] : steps) {
        sim.platform->setConnectivity(kind);
        EXPECT_EQ(gate.page(), page) << connectivityText(kind).toStdString();
    }
    // Four changes give four pageChanged signals even though Wifi to Ethernet keeps NetworkPage,
    // so the signal follows each connectivity change, not just each new page.
    EXPECT_EQ(pageChanges.size(), 4);
}

TEST(Gate, StartsFromTheConnectivityOfTheMoment)
{
    test::SimulatedContext sim(PlatformKind::Windows);
    sim.settings().set(settings::SetupComplete, true);
    sim.platform->setConnectivity(ConnectivityKind::None);
    AppWrapperState gate(*sim.platform, sim.settings());
    EXPECT_EQ(gate.networkStateText(), "_NetworkStates.none");
    EXPECT_EQ(gate.page(), Page::NoConnectionPage);
}

TEST(Gate, ReadsTheSetUpFlagOnlyWhenMade)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    AppWrapperState gate(*sim.platform, sim.settings());
    // Setting the flag after construction leaves this gate on the setup page, even with Wifi.
    sim.settings().set(settings::SetupComplete, true);
    sim.platform->setConnectivity(ConnectivityKind::Wifi);
    EXPECT_EQ(gate.page(), Page::SetupPage);
    // A restart builds a new gate, which reads the flag again.
    AppWrapperState rebuilt(*sim.platform, sim.settings());
    EXPECT_EQ(rebuilt.page(), Page::NetworkPage);
}

TEST(Gate, RebuildsWhenTheShellsAppStateNotifies)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    Shell shell;
    AppWrapperState gate(*sim.platform, sim.settings());
    gate.watch(shell.appState());
    // builds counts rebuilds; one notification from the watched app state must add exactly one.
    const int before = gate.builds();
    shell.appState()->setServerHosted(true);
    EXPECT_EQ(gate.builds(), before + 1);
}

TEST(Gate, AGateThatIsGoneNoLongerListens)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    auto shell = std::make_unique<Shell>();
    {
        AppWrapperState gate(*sim.platform, sim.settings());
        gate.watch(shell->appState());
    }
    // Both the platform and the shell's app state fire after the gate is gone; the test only has
    // to get through them.
    sim.platform->setConnectivity(ConnectivityKind::None);
    shell->appState()->setServerHosted(true);
    SUCCEED();
}

TEST(Shell, EachShellHasItsOwnSharedState)
{
    Shell first;
    Shell second;
    first.main()->addDevice("a", OvraDevice{"A", "127.0.0.5", "a", "Linux"});
    EXPECT_EQ(first.main()->devices().size(), 1);
    EXPECT_TRUE(second.main()->devices().isEmpty());
    // Each Shell carries its own share intent as well as its own device provider.
    EXPECT_NE(first.shareIntent(), second.shareIntent());
}
