#pragma once

#include "core/global_state/globals.h"
#include "core/lifecycle/service_set.h"
#include "platform/platform_kind.h"

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace ovra::logger {
class LogService;
}

namespace ovra {

class Prompter;

// Starts the network services in their fixed order, restarts them on request (at most once every
// 10 seconds) and after a long stay in the background.
class NetworkServices : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Stop requests of a restart take effect during this pause before servers bind again.
    static constexpr int restartPauseMs = 250;
    // The user restart is refused within this many microseconds of the last start.
    static constexpr qint64 rebirthIntervalUs = 10'000'000;
    // A phone back from the background after longer than this restarts its services.
    static constexpr qint64 backgroundRestartUs = 180'000'000;

    NetworkServices(ServiceSet& services, PlatformKind platform, logger::LogService& log,
                    Prompter& prompter, QObject* parent = nullptr);
    // The handles of the last start name services of this set only: they go with it.
    ~NetworkServices() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    QCoro::Task<void> startNetworkServices(bool restart);
    QCoro::Task<void> rebirthOvra();
    // Subscribes to the application-state stream once.
    void autoKillObserver();

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void logMdnsFailure(const QString& message);

    ServiceSet& m_services;
    PlatformKind m_platform;
    logger::LogService& m_log;
    Prompter& m_prompter;
    Clock m_clock;
    std::optional<QDateTime> m_wentAway;
    BroadcastChannel<AppState>::Subscription m_appState;
};

} // namespace ovra
