/*
 * Starts, restarts and background-restarts the network services against a ServiceSet, keeping the
 * handles of the last start in globals() so that a user restart can close them and the destructor
 * can drop them. startNetworkServices brings services up in a fixed order and lets an mDNS refusal
 * pass with only a log entry. rebirthOvra closes the kept handles, then starts again without the
 * pause. autoKillObserver subscribes once to application-state changes and triggers a paused
 * restart after a long absence. After every await the QPointer is checked, because the object may
 * be destroyed while the coroutine is suspended.
 */
#include "core/lifecycle/network_services.h"

#include "core/context/prompter.h"
#include "log_service.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>
#include <QTimer>

namespace ovra {

namespace {

// Only millisecond precision: msecsTo is scaled up, so the result is always a multiple of 1000;
// 2.5 s gives 2'500'000.
qint64 microsecondsBetween(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) * 1000;
}

} // namespace

NetworkServices::NetworkServices(ServiceSet& services, PlatformKind platform,
                                 logger::LogService& log, Prompter& prompter, QObject* parent)
    : QObject(parent), m_services(services), m_platform(platform), m_log(log), m_prompter(prompter)
{
}

NetworkServices::~NetworkServices()
{
    // lastRebirth is left in place, so the ten-second gate still counts from the last start.
    Globals& kept = globals();
    kept.broadcast = {};
    kept.fileTransferServer = {};
    kept.permissionServer = {};
}

void NetworkServices::logMdnsFailure(const QString& message)
{
    m_log.report({QStringLiteral("MDNS_SERVICE"), message, now()});
}

// Each await below may outlive the lifecycle (and the service set it was given): `self` is
// checked before either is touched again.
QCoro::Task<void> NetworkServices::startNetworkServices(bool restart)
{
    QPointer<NetworkServices> self(this);
    killStream().add(restart);
    if (restart) {
        // The timer lives in the coroutine frame, so it survives the suspension even if this
        // object does not.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(restartPauseMs);
        co_await pause;
        if (!self)
            co_return;
    }

    globals().fileTransferServer = m_services.hostFileTransfer();

    // mDNS refusing (no daemon, no multicast) must not keep the receiver's peers from finding it
    // by the sweep, so its failure is logged and the start goes on.
    try {
        const AnnouncementHandle first = co_await m_services.broadcast();
        if (!self)
            co_return;
        globals().broadcast = first;
        if (m_platform != PlatformKind::Windows) {
            co_await m_services.discover();
            if (!self)
                co_return;
            // The second announcement reaches MainProvider from the mDNS service itself.
            co_await m_services.broadcast();
            if (!self)
                co_return;
        }
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        logMdnsFailure(QString::fromUtf8(error.what()));
    }

    m_services.hostDiscoveryListener();
    m_services.hostSpeedometer();
    m_services.hostMessageChannel();
    globals().permissionServer = m_services.hostPermissionServer();
    globals().lastRebirth = now();
}

QCoro::Task<void> NetworkServices::rebirthOvra()
{
    const auto& last = globals().lastRebirth;
    // With no start recorded, elapsed is 0, which is not above the interval, so the restart is
    // refused until a start has stamped lastRebirth.
    const qint64 elapsed = last ? microsecondsBetween(*last, now()) : 0;
    if (elapsed <= rebirthIntervalUs) {
        m_prompter.toast(QStringLiteral("Only allowed every 10 seconds!"), ToastKind::Error);
        co_return;
    }
    QPointer<NetworkServices> self(this);
    // Only non-empty handles are closed, in the order the start opened them. The globals are not
    // cleared here: the start below overwrites them, except broadcast when mDNS throws.
    if (const auto server = globals().fileTransferServer) {
        co_await m_services.close(server);
        if (!self)
            co_return;
    }
    if (const auto announcement = globals().broadcast) {
        co_await m_services.stopBroadcast(announcement);
        if (!self)
            co_return;
    }
    if (const auto server = globals().permissionServer) {
        co_await m_services.close(server);
        if (!self)
            co_return;
    }
    // Passes false, so the user restart skips the pause.
    co_await startNetworkServices(false);
    if (!self)
        co_return;
    m_prompter.toast(QStringLiteral("Restarted all Ovra services."), ToastKind::Success);
}

void NetworkServices::autoKillObserver()
{
    if (m_appState.active())
        return;
    // Keeping the subscription in m_appState is what makes a second call return at the check
    // above.
    m_appState = appStateStream().subscribe(this, [this](const AppState& state) {
        if (state == AppState::away) {
            m_wentAway = now();
            return;
        }
        // With no recorded away time, since is now, so about zero time has passed and nothing
        // restarts.
        const QDateTime since = m_wentAway.value_or(now());
        // With the 180 s bound, a return after 181 s restarts and one after 179 s does not; the
        // task's result is ignored.
        if (microsecondsBetween(since, now()) > backgroundRestartUs)
            QCoro::connect(startNetworkServices(true), this, [] {});
    });
}

} // namespace ovra
