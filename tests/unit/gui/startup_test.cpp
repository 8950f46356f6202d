/*
 * Runs startUp end to end on a SimulatedPlatform and checks the order of its work. Platform calls
 * and hook calls go into one list. The order is the per-OS window steps, then the data-folder
 * lookup, then the notification hook and its completion, then the transport hook. The tests also
 * check that a throwing hook or an unusable data folder ends startup with StartupError before any
 * later hook runs. They also check that the default steps initialise notifications and install a
 * pinned certificate.
 */
#include <gtest/gtest.h>

#include "core/encryption/my_http_overrides.h"
#include "core/notifications/recording_notification_service.h"
#include "gui_fixture.h"
#include "wrapper/gui_startup.h"

#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

using namespace ovra;

namespace {

// QCoro::waitFor never returns from a task that throws; this one hands the exception back.
QCoro::Task<void> catching(QCoro::Task<Started> task, Started& started, std::exception_ptr& failure)
{
    try {
        // started is assigned only if the task finishes without throwing; otherwise it keeps its
        // default value and failure holds the exception.
        started = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

// Blocks until the startup coroutine settles, then rethrows any failure on the caller's stack so
// that EXPECT_THROW in the tests can see it.
Started runStartUp(RunOptions options, std::unique_ptr<Platform> platform, StartupSteps steps)
{
    Started started;
    std::exception_ptr failure;
    QCoro::waitFor(catching(startUp(std::move(options), std::move(platform), std::move(steps)),
                            started, failure));
    if (failure)
        std::rethrow_exception(failure);
    return started;
}

// A notification service that notes when it is made and when it is ready.
class NotedNotifications : public RecordingNotificationService {
public:
    // m_steps refers to the caller's list, so that list must outlive the service and any
    // completion it has not yet called.
    NotedNotifications(PlatformKind kind, QStringList& steps)
        : RecordingNotificationService(kind), m_steps(steps) {}
    void initialize(Completion done) override
    {
        m_steps << QStringLiteral("notifications.initialize");
        // The wrapper records "ready" before forwarding the result. When "httpClientFactory"
        // appears after it in the list, startUp waited for the notification service to finish
        // initialising before running the next hook.
        RecordingNotificationService::initialize([this, done = std::move(done)](auto error) {
            m_steps << QStringLiteral("notifications.ready");
            done(error);
        });
    }

private:
    QStringList& m_steps;
};

struct StartupRun {
    test::TempDataDir dir;
    // A non-owning pointer taken before the unique_ptr is moved into startUp, so the hooks can
    // still read and clear the platform's call log.
    SimulatedPlatform* platform = nullptr;
    QStringList steps; // the platform's calls and the hooks, interleaved in order

    Started start(PlatformKind kind, StartupSteps hooks)
    {
        auto owned = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = owned.get();
        // The version is set for every kind but only the Windows list shows it being read. Build
        // 22631 is at least 22000, so Windows picks mica.
        platform->setOperatingSystemVersion(QStringLiteral("Windows 11 Pro 23H2 (Build 22631)"));
        RunOptions options;
        options.dataDirectory = dir.path();
        return runStartUp(options, std::move(owned), std::move(hooks));
    }

    StartupSteps recordingSteps()
    {
        // The first hook copies every platform call made so far into steps and then clears the
        // log. This is what places the window and folder calls ahead of the hook entries in the
        // expected lists.
        return StartupSteps{
            [this](AppContext& context) -> std::unique_ptr<NotificationService> {
                // The boxes are open by now: reading a setting must work.
                context.settings().get(settings::SetupComplete);
                steps << platform->calls();
                platform->clearCalls();
                return std::make_unique<NotedNotifications>(context.platform().kind(), steps);
            },
            [this](AppContext&) -> std::unique_ptr<SecureTransport> {
                steps << QStringLiteral("httpClientFactory");
                // Returning no transport is accepted here; started.tls is only checked in the
                // default-steps test.
                return nullptr;
            }};
    }
};

} // namespace

TEST(Startup, WindowsSetsItsMaterialBeforeTheStoreThenNotificationsThenTheClientFactory)
{
    StartupRun run;
    Started started = run.start(PlatformKind::Windows, run.recordingSteps());
    ASSERT_TRUE(started.context);
    ASSERT_TRUE(started.notifications);
    // light and #FFFAFAFA follow from the simulated platform answering prefersDarkMode with false,
    // as the setEffect text shows.
    const QStringList expected = {
        "windowEffects.initialize",
        "windowEffects.showWindowControls",
        "operatingSystemVersion",
        "prefersDarkMode",
        "windowEffects.setEffect(mica;#FFFAFAFA;light)",
        "applicationSupportDirectory",
        "notifications.initialize",
        "notifications.ready",
        "httpClientFactory",
    };
    EXPECT_EQ(run.steps, expected);
}

TEST(Startup, MacOsWaitsForTheSidebarMaterialThenStylesTheTitleBar)
{
    StartupRun run;
    Started started = run.start(PlatformKind::MacOS, run.recordingSteps());
    ASSERT_TRUE(started.context);
    // Unlike Windows, macOS asks for the brightness before it initialises the window effects, and
    // then styles the title bar after setting the sidebar effect.
    const QStringList expected = {
        "prefersDarkMode",
        "windowEffects.initialize",
        "windowEffects.setEffect(sidebar;#00000000;light)",
        "windowEffects.enableFullSizeContentView",
        "windowEffects.hideTitle",
        "windowEffects.makeTitlebarTransparent",
        "applicationSupportDirectory",
        "notifications.initialize",
        "notifications.ready",
        "httpClientFactory",
    };
    EXPECT_EQ(run.steps, expected);
}

TEST(Startup, LinuxAndPhonesHaveNoWindowStep)
{
    for (PlatformKind kind : {PlatformKind::Linux, PlatformKind::Android, PlatformKind::iOS}) {
        StartupRun run;
        Started started = run.start(kind, run.recordingSteps());
        ASSERT_TRUE(started.context);
        EXPECT_EQ(run.steps, (QStringList{"applicationSupportDirectory", "notifications.initialize",
                                         "notifications.ready", "httpClientFactory"}))
            << platformText(kind).toStdString();
    }
}

TEST(Startup, AFailingStepEndsStartUpBeforeTheNextOne)
{
    StartupRun run;
    bool factoryInstalled = false;
    StartupSteps steps{
        [](AppContext&) -> std::unique_ptr<NotificationService> {
            // The hook's runtime_error comes out of startUp as a StartupError, and the transport
            // hook after it never runs.
            throw std::runtime_error("no notification service");
        },
        [&](AppContext&) -> std::unique_ptr<SecureTransport> {
            factoryInstalled = true;
            return nullptr;
        }};
    EXPECT_THROW(run.start(PlatformKind::Linux, std::move(steps)), StartupError);
    EXPECT_FALSE(factoryInstalled);
}

TEST(Startup, AnUnusableDataFolderEndsStartUpBeforeAnyHook)
{
    test::TempDataDir dir;
    // A regular file named "file" sits where a folder would have to be, so "file/sub" cannot be
    // created as the data directory.
    QFile blocker(dir.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto platform = std::make_unique<SimulatedPlatform>(PlatformKind::Linux, dir.file("file/sub"));
    bool hookRan = false;
    StartupSteps steps{[&](AppContext&) -> std::unique_ptr<NotificationService> {
                           hookRan = true;
                           return nullptr;
                       },
                       [&](AppContext&) -> std::unique_ptr<SecureTransport> {
                           hookRan = true;
                           return nullptr;
                       }};
    // RunOptions is left at its defaults here, so the only data path startUp receives is the
    // platform's unusable one.
    EXPECT_THROW(runStartUp({}, std::move(platform), std::move(steps)), StartupError);
    EXPECT_FALSE(hookRan);
}

TEST(Startup, TheDefaultStepsInitialiseNotificationsAndPinTheShippedCertificate)
{
    StartupRun run;
    // The override is process-wide. Clearing it before the run means the check below sees only
    // what startUp installed, and clearing it again afterwards keeps it from leaking into other
    // tests.
    encryption::MyHttpOverrides::install(nullptr);
    Started started = run.start(PlatformKind::Android, defaultStartupSteps());
    ASSERT_TRUE(started.context);
    ASSERT_TRUE(started.tls);
    auto* notifications = dynamic_cast<RecordingNotificationService*>(started.notifications.get());
    ASSERT_TRUE(notifications);
    // The default notification step calls initialize exactly once.
    EXPECT_EQ(notifications->initializeCount(), 1);
    EXPECT_FALSE(encryption::MyHttpOverrides::installed()->instanceCertificate().isNull());
    encryption::MyHttpOverrides::install(nullptr);
}
