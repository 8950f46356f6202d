/*
 * Drives the network-services lifecycle against a recording fake of ServiceSet. The fake logs each
 * call by name and hands out preset handles, and it can throw from broadcast to stand for a
 * refusing mDNS daemon. The Fixture resets the process-wide globals, builds the lifecycle with a
 * clock the test controls, and runs each coroutine task until a completion flag set after the
 * await is seen. The tests cover start order per platform, handles kept in globals and cleared
 * with the lifecycle, logging of failures, the kill signal on restart, restart throttling, and
 * restart after time in the background.
 */
#include <gtest/gtest.h>

#include "recording_prompter.h"
#include "core/lifecycle/network_services.h"
#include "log_service.h"
#include "test_support.h"

#include <QFile>

#include <stdexcept>

using namespace ovra;

namespace {

// Records what the lifecycle asks for, in order.
class RecordingServices : public ServiceSet {
public:
    // Call names in the order the lifecycle made them; each test compares these lists.
    QStringList calls;
    // When set, broadcast throws, so the lifecycle's handling of a failed announcement can be
    // checked.
    bool refuseMdns = false;
    // Kept to compare against later: close and stopBroadcast log a different name for any other
    // handle.
    FileTransferServerHandle receiver = FileTransferServerHandle::next();
    PermissionServerHandle permission = PermissionServerHandle::next();
    AnnouncementHandle announcement = AnnouncementHandle::next();
    AnnouncementHandle secondAnnouncement = AnnouncementHandle::next();

    FileTransferServerHandle hostFileTransfer() override
    {
        calls << "hostFileTransfer";
        return receiver;
    }
    QCoro::Task<AnnouncementHandle> broadcast() override
    {
        calls << "broadcast";
        if (refuseMdns)
            throw std::runtime_error("mDNS daemon not running");
        // The count includes the call just recorded, so the first broadcast returns `announcement`
        // and every later one returns `secondAnnouncement`.
        co_return calls.count("broadcast") == 1 ? announcement : secondAnnouncement;
    }
    QCoro::Task<void> discover() override
    {
        calls << "discover";
        co_return;
    }
    void hostDiscoveryListener() override { calls << "hostDiscoveryListener"; }
    void hostSpeedometer() override { calls << "hostSpeedometer"; }
    void hostMessageChannel() override { calls << "hostMessageChannel"; }
    PermissionServerHandle hostPermissionServer() override
    {
        calls << "hostPermissionServer";
        return permission;
    }
    QCoro::Task<void> close(FileTransferServerHandle server) override
    {
        // The distinct name shows whether the lifecycle closed exactly the receiver it was given.
        calls << (server == receiver ? "closeReceiver" : "closeAnotherReceiver");
        co_return;
    }
    QCoro::Task<void> close(PermissionServerHandle server) override
    {
        calls << (server == permission ? "closePermission" : "closeAnotherPermission");
        co_return;
    }
    QCoro::Task<void> stopBroadcast(AnnouncementHandle handle) override
    {
        calls << (handle == announcement ? "stopBroadcast" : "stopAnotherBroadcast");
        co_return;
    }
};

struct Fixture {
    test::TempDataDir dir;
    logger::LogService log{dir.path(), [] { return logger::DeviceHeader{"i", "m", "Linux", "1"}; }};
    RecordingServices services;
    RecordingPrompter prompter;
    QDateTime clock = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
    std::unique_ptr<NetworkServices> lifecycle;

    explicit Fixture(PlatformKind kind = PlatformKind::Linux)
    {
        // The lifecycle writes handles and lastRebirth into process-wide globals, so each test
        // starts from a fresh Globals.
        globals() = Globals{};
        lifecycle = std::make_unique<NetworkServices>(services, kind, log, prompter);
        // The lambda reads `clock` on every call, so a test assigning f.clock moves the
        // lifecycle's time.
        lifecycle->setClock([this] { return clock; });
    }

    QStringList toasts() const
    {
        QStringList texts;
        for (const auto& toast : prompter.toasts())
            texts << toast.text;
        return texts;
    }

    void run(QCoro::Task<void> task)
    {
        // The flag is shared between the coroutine frame and the wait below, so either can outlive
        // the other.
        auto done = std::make_shared<bool>(false);
        auto wrapper = awaitAndMark(std::move(task), done);
        ASSERT_TRUE(test::waitUntil([&] { return *done; }));
    }

    // A free coroutine: its parameters live in its frame (a capturing lambda's would not).
    static QCoro::Task<void> awaitAndMark(QCoro::Task<void> task, std::shared_ptr<bool> done)
    {
        // The flag is set only once the awaited task has finished, and run polls for it.
        co_await std::move(task);
        *done = true;
    }
};

// A full start announces twice, once before and once after discover.
const QStringList fullStart = {"hostFileTransfer",      "broadcast",       "discover",
                               "broadcast",             "hostDiscoveryListener",
                               "hostSpeedometer",       "hostMessageChannel",
                               "hostPermissionServer"};

} // namespace

TEST(NetworkServices, StartsInTheFixedOrderAndKeepsWhatItBound)
{
    Fixture f;
    f.run(f.lifecycle->startNetworkServices(false));
    // The services are bound in exactly the fullStart order.
    EXPECT_EQ(f.services.calls, fullStart);
    EXPECT_EQ(globals().fileTransferServer, f.services.receiver);
    EXPECT_EQ(globals().permissionServer, f.services.permission);
    // The first announcement is kept, not the second one.
    EXPECT_EQ(globals().broadcast, f.services.announcement);
    // A completed start stamps lastRebirth with the current clock value.
    EXPECT_EQ(globals().lastRebirth, f.clock);
}

// The handles name services the set owns: they must not outlive the lifecycle that kept them.
TEST(NetworkServices, KeptHandlesGoWithTheLifecycle)
{
    Fixture f;
    f.run(f.lifecycle->startNetworkServices(false));
    // Destroying the lifecycle must clear every handle it placed in globals.
    f.lifecycle.reset();
    EXPECT_FALSE(globals().fileTransferServer);
    EXPECT_FALSE(globals().permissionServer);
    EXPECT_FALSE(globals().broadcast);
}

TEST(NetworkServices, WindowsSkipsBrowsing)
{
    Fixture f(PlatformKind::Windows);
    f.run(f.lifecycle->startNetworkServices(false));
    // On Windows, discover is not called and broadcast is called only once.
    EXPECT_EQ(f.services.calls,
              (QStringList{"hostFileTransfer", "broadcast", "hostDiscoveryListener", "hostSpeedometer",
                           "hostMessageChannel", "hostPermissionServer"}));
}

// Regression: a refusing mDNS daemon used to leave the sweep listener, the message channel and
// the permission server unstarted.
TEST(NetworkServices, MdnsRefusalIsLoggedAndTheStartGoesOn)
{
    Fixture f;
    f.services.refuseMdns = true;
    // broadcast throws, yet the start still finishes.
    f.run(f.lifecycle->startNetworkServices(false));
    // After the refusal, discover and the second broadcast are skipped, and the remaining services
    // still start.
    EXPECT_EQ(f.services.calls,
              (QStringList{"hostFileTransfer", "broadcast", "hostDiscoveryListener", "hostSpeedometer",
                           "hostMessageChannel", "hostPermissionServer"}));
    EXPECT_TRUE(f.log.openLog(false).has_value());
    QFile log(f.log.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log line is the service tag followed by the exception message.
    EXPECT_TRUE(log.readAll().endsWith(": MDNS_SERVICE: mDNS daemon not running"));
    // lastRebirth is set even though the announcement failed.
    EXPECT_TRUE(globals().lastRebirth.has_value());
}

TEST(NetworkServices, RestartSendsKillAndPausesBeforeBinding)
{
    Fixture f;
    QObject listener;
    QStringList seen;
    // The subscription is kept in `kill` so it lasts for the whole test; it records how many
    // service calls had happened when the stop signal arrived.
    auto kill = killStream().subscribe(&listener, [&](bool stop) {
        seen << QString("kill %1 after %2 calls").arg(stop).arg(f.services.calls.size());
    });
    f.run(f.lifecycle->startNetworkServices(true));
    // The stop request reached listeners before anything was bound again.
    EXPECT_EQ(seen, QStringList{"kill 1 after 0 calls"});
    EXPECT_EQ(f.services.calls, fullStart);
}

TEST(NetworkServices, UserRestartAtMostEveryTenSeconds)
{
    Fixture f;
    f.run(f.lifecycle->startNetworkServices(false));
    f.services.calls.clear();

    // Attempts at 0, 5000 and exactly 10000 ms after lastRebirth are all refused, so only a gap
    // strictly over 10 seconds is allowed.
    for (int ms : {0, 5'000, 10'000}) {
        f.clock = globals().lastRebirth->addMSecs(ms);
        f.run(f.lifecycle->rebirthOvra());
    }
    EXPECT_TRUE(f.services.calls.isEmpty());
    // Each refusal shows the same error toast.
    EXPECT_EQ(f.toasts(), QStringList(3, "Only allowed every 10 seconds!"));
    EXPECT_EQ(f.prompter.toasts().front().kind, ToastKind::Error);

    // 10001 ms is the first gap that is allowed.
    f.clock = globals().lastRebirth->addMSecs(10'001);
    f.run(f.lifecycle->rebirthOvra());
    // A restart first closes the receiver, stops the announcement and closes the permission
    // server, then starts everything again in full.
    EXPECT_EQ(f.services.calls,
              (QStringList{"closeReceiver", "stopBroadcast", "closePermission"} + fullStart));
    // mid(3) skips the three refusal toasts.
    EXPECT_EQ(f.toasts().mid(3), QStringList{"Restarted all Ovra services."});
    EXPECT_EQ(f.prompter.toasts().back().kind, ToastKind::Success);
}

TEST(NetworkServices, PhoneBackFromBackgroundRestartsOnlyAfterThreeMinutes)
{
    Fixture f(PlatformKind::Android);
    // The observer reacts to the app-state stream.
    f.lifecycle->autoKillObserver();
    const QDateTime start = f.clock;

    // 180000 ms away does not restart and 180001 ms does, so exactly three minutes is not enough.
    for (const auto& [awayMs, restarts] : {std::pair{180'000, false}, std::pair{180'001, true}}) {
        f.services.calls.clear();
        // The clock returns to the same start each round, so the away time is measured from one
        // point.
        f.clock = start;
        appStateStream().add(AppState::away);
        // The queued state changes are processed before the clock moves and before the checks.
        test::drainEvents();
        f.clock = start.addMSecs(awayMs);
        appStateStream().add(AppState::active);
        test::drainEvents();
        if (restarts)
            EXPECT_TRUE(test::waitUntil([&] { return f.services.calls == fullStart; })) << awayMs;
        else
            EXPECT_TRUE(f.services.calls.isEmpty()) << awayMs;
    }
}

// The restart pause used to resume into a destroyed lifecycle and its service set.
TEST(NetworkServices, ALifecycleDestroyedDuringTheRestartPauseStartsNothing)
{
    Fixture f;
    // With restart set, the task pauses before binding, and the lifecycle is destroyed during that
    // pause.
    auto start = f.lifecycle->startNetworkServices(true);
    f.lifecycle.reset();
    // The task still finishes, calls no service and does not stamp lastRebirth.
    ASSERT_TRUE(test::waitUntil([&] { return start.isReady(); }));
    EXPECT_TRUE(f.services.calls.isEmpty());
    EXPECT_FALSE(globals().lastRebirth.has_value());
}
