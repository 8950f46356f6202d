#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "wrapper/gui_startup.h"

#include "core/encryption/my_http_overrides.h"

#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

using namespace ovra;

namespace {

// QCoro::waitFor never returns from a task that throws; this one hands the exception back.
QCoro::Task<void> catching(QCoro::Task<std::unique_ptr<AppContext>> task,
                           std::unique_ptr<AppContext>& context, std::exception_ptr& failure)
{
    try {
        context = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

std::unique_ptr<AppContext> runStartUp(RunOptions options, std::unique_ptr<Platform> platform,
                                       StartupSteps steps)
{
    std::unique_ptr<AppContext> context;
    std::exception_ptr failure;
    QCoro::waitFor(catching(startUp(std::move(options), std::move(platform), std::move(steps)),
                            context, failure));
    if (failure)
        std::rethrow_exception(failure);
    return context;
}

struct StartupRun {
    test::TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    QStringList steps; // the platform's calls and the hooks, interleaved in order

    std::unique_ptr<AppContext> start(PlatformKind kind, StartupSteps hooks)
    {
        auto owned = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = owned.get();
        platform->setOperatingSystemVersion(QStringLiteral("Windows 11 Pro 23H2 (Build 22631)"));
        RunOptions options;
        options.dataDirectory = dir.path();
        return runStartUp(options, std::move(owned), std::move(hooks));
    }

    StartupSteps recordingSteps()
    {
        return StartupSteps{[this](AppContext& context) {
                                // The boxes are open by now: reading a setting must work.
                                context.settings().get(settings::SetupComplete);
                                steps << platform->calls() << QStringLiteral("notifications");
                                platform->clearCalls();
                            },
                            [this](AppContext&) { steps << QStringLiteral("httpClientFactory"); }};
    }
};

} // namespace

TEST(Startup, WindowsSetsItsMaterialBeforeTheStoreThenNotificationsThenTheClientFactory)
{
    StartupRun run;
    auto context = run.start(PlatformKind::Windows, run.recordingSteps());
    ASSERT_TRUE(context);
    const QStringList expected = {
        "windowEffects.initialize",
        "windowEffects.showWindowControls",
        "operatingSystemVersion",
        "prefersDarkMode",
        "windowEffects.setEffect(mica;#FFFAFAFA;light)",
        "applicationSupportDirectory",
        "notifications",
        "httpClientFactory",
    };
    EXPECT_EQ(run.steps, expected);
    EXPECT_TRUE(QFileInfo::exists(run.dir.path()));
}

TEST(Startup, MacOsWaitsForTheSidebarMaterialThenStylesTheTitleBar)
{
    StartupRun run;
    auto context = run.start(PlatformKind::MacOS, run.recordingSteps());
    ASSERT_TRUE(context);
    const QStringList expected = {
        "prefersDarkMode",
        "windowEffects.initialize",
        "windowEffects.setEffect(sidebar;#00000000;light)",
        "windowEffects.enableFullSizeContentView",
        "windowEffects.hideTitle",
        "windowEffects.makeTitlebarTransparent",
        "applicationSupportDirectory",
        "notifications",
        "httpClientFactory",
    };
    EXPECT_EQ(run.steps, expected);
}

TEST(Startup, LinuxAndPhonesHaveNoWindowStep)
{
    for (PlatformKind kind : {PlatformKind::Linux, PlatformKind::Android, PlatformKind::iOS}) {
        StartupRun run;
        auto context = run.start(kind, run.recordingSteps());
        ASSERT_TRUE(context);
        EXPECT_EQ(run.steps, (QStringList{"applicationSupportDirectory", "notifications",
                                         "httpClientFactory"}))
            << platformText(kind).toStdString();
    }
}

TEST(Startup, AFailingStepEndsStartUpBeforeTheNextOne)
{
    StartupRun run;
    bool factoryInstalled = false;
    StartupSteps steps{[](AppContext&) { throw std::runtime_error("no notification service"); },
                       [&](AppContext&) { factoryInstalled = true; }};
    EXPECT_THROW(run.start(PlatformKind::Linux, std::move(steps)), StartupError);
    EXPECT_FALSE(factoryInstalled);
}

TEST(Startup, AnUnusableDataFolderEndsStartUpBeforeAnyHook)
{
    test::TempDataDir dir;
    QFile blocker(dir.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto platform = std::make_unique<SimulatedPlatform>(PlatformKind::Linux, dir.file("file/sub"));
    bool hookRan = false;
    StartupSteps steps{[&](AppContext&) { hookRan = true; }, [&](AppContext&) { hookRan = true; }};
    EXPECT_THROW(runStartUp({}, std::move(platform), std::move(steps)), StartupError);
    EXPECT_FALSE(hookRan);
}

TEST(Startup, TheDefaultStepsPinTheShippedInstanceCertificate)
{
    StartupRun run;
    auto context = run.start(PlatformKind::Linux, defaultStartupSteps());
    ASSERT_TRUE(context);
    EXPECT_FALSE(encryption::MyHttpOverrides::installed()->instanceCertificate().isNull());
    encryption::MyHttpOverrides::install(nullptr);
}
