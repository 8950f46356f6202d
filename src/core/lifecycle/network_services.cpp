#include "core/lifecycle/network_services.h"

#include "core/context/prompter.h"
#include "log_service.h"
#include "providers/main_provider.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

namespace ovra {

namespace {

qint64 microsecondsBetween(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) * 1000;
}

} // namespace

NetworkServices::NetworkServices(ServiceSet& services, PlatformKind platform, MainProvider& main,
                                 logger::LogService& log, Prompter& prompter, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_platform(platform),
      m_main(main),
      m_log(log),
      m_prompter(prompter)
{
}

void NetworkServices::logMdnsFailure(const QString& message)
{
    m_log.report({QStringLiteral("MDNS_SERVICE"), message, now()});
}

QCoro::Task<void> NetworkServices::startNetworkServices(bool restart)
{
    killStream().add(restart);
    if (restart) {
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(restartPauseMs);
        co_await pause;
    }

    m_services.hostFileTransfer([](QObject* server) { globals().fileTransferServer = server; });

    // mDNS refusing (no daemon, no multicast) must not keep the receiver's peers from finding it
    // by the sweep, so its failure is logged and the start goes on.
    try {
        globals().broadcast = co_await m_services.broadcast();
        if (m_platform != PlatformKind::Windows) {
            co_await m_services.discover();
            QObject* second = co_await m_services.broadcast();
            m_main.setBroadcast(second);
        }
    } catch (const std::exception& error) {
        logMdnsFailure(QString::fromUtf8(error.what()));
    }

    m_services.hostDiscoveryListener();
    m_services.hostSpeedometer();
    m_services.hostMessageChannel();
    m_services.hostPermissionServer([](QObject* server) { globals().permissionServer = server; });
    globals().lastRebirth = now();
}

QCoro::Task<void> NetworkServices::rebirthOvra()
{
    const auto& last = globals().lastRebirth;
    const qint64 elapsed = last ? microsecondsBetween(*last, now()) : 0;
    if (elapsed <= rebirthIntervalUs) {
        m_prompter.toast(QStringLiteral("Only allowed every 10 seconds!"), ToastKind::Error);
        co_return;
    }
    if (QObject* server = globals().fileTransferServer)
        co_await m_services.closeServer(server);
    if (QObject* handle = globals().broadcast)
        co_await m_services.stopBroadcast(handle);
    if (QObject* server = globals().permissionServer)
        co_await m_services.closeServer(server);
    co_await startNetworkServices(false);
    m_prompter.toast(QStringLiteral("Restarted all Ovra services."), ToastKind::Success);
}

void NetworkServices::autoKillObserver()
{
    if (m_appState.active())
        return;
    m_appState = appStateStream().subscribe(this, [this](const AppState& state) {
        if (state == AppState::away) {
            m_wentAway = now();
            return;
        }
        const QDateTime since = m_wentAway.value_or(now());
        if (microsecondsBetween(since, now()) > backgroundRestartUs)
            startNetworkServices(true);
    });
}

} // namespace ovra
