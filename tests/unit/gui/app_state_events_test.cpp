#include <gtest/gtest.h>

#include "core/global_state/globals.h"
#include "gui_fixture.h"
#include "ui/gui_context.h"

#include <QDir>
#include <QFile>

using namespace ovra;

// Phones turn foreground and background into app-state events (the services restart on them and
// the permission step reads afk) and clear the share cache at launch; desktops do neither, and
// other lifecycle events change nothing.
TEST(AppStateEvents, PhonesForwardForegroundAndBackgroundAndClearTheCacheDesktopsDoNeither)
{
    struct Case {
        PlatformKind kind;
        bool phone;
    };
    for (const Case& c : {Case{PlatformKind::Android, true}, Case{PlatformKind::iOS, true},
                          Case{PlatformKind::Linux, false}, Case{PlatformKind::Windows, false}}) {
        SCOPED_TRACE(platformText(c.kind).toStdString());
        test::SimulatedContext sim(c.kind);
        const QString cached = sim.platform->temporaryDirectory() + "/files/shared.jpg";
        QDir().mkpath(sim.platform->temporaryDirectory() + "/files");
        QFile(cached).open(QIODevice::WriteOnly);

        GuiContext gui(*sim.context, {}, std::nullopt);
        QList<AppState> seen;
        auto subscription = appStateStream().subscribe(&gui, [&](AppState state) { seen << state; });
        globals().afk = false;
        sim.platform->simulateLifecycle(LifecycleEvent::Background);
        const bool afkInBackground = globals().afk;
        sim.platform->simulateLifecycle(LifecycleEvent::Inactive);
        sim.platform->simulateLifecycle(LifecycleEvent::Foreground);
        test::drainEvents();

        EXPECT_EQ(afkInBackground, c.phone);
        EXPECT_FALSE(globals().afk);
        const QList<AppState> expected =
            c.phone ? QList<AppState>{AppState::away, AppState::active} : QList<AppState>{};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(QFile::exists(cached), !c.phone);
    }
}
