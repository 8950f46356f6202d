#pragma once

#include "core/global_state/broadcast_channel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <functional>

namespace ovra::ui {

// The discovery indicator's state: starts a sweep when made, follows the sweep's progress and,
// with continuous discovery on, starts the next sweep a while after each one ends.
// The progress channel is process-wide, so the end of another indicator's sweep (or of one
// left running by an indicator that is gone) shows as done here but starts nothing while this
// indicator's own sweep runs: otherwise every layout change added a sweep that ran forever.
class DiscoveryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by HomeModel.createDiscovery")
    Q_PROPERTY(bool autoDiscover READ autoDiscover CONSTANT)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    Q_PROPERTY(int host READ host NOTIFY hostChanged)
    Q_PROPERTY(int sweeps READ sweeps NOTIFY sweepsChanged)

public:
    // The last host number of a sweep.
    static constexpr int kLastHost = 255;
    // With continuous discovery, the pause between the end of a sweep and the next.
    static constexpr int kAutoDiscoverPauseMs = 3000;

    // Starts one sweep and completes when it ends; a canceled (empty) future when none started.
    using SweepStarter = std::function<QFuture<void>()>;

    // `progress` is the process-wide sweep progress channel.
    DiscoveryModel(bool autoDiscover, SweepStarter sweep, BroadcastChannel<int>& progress,
                   QObject* parent = nullptr);

    bool autoDiscover() const { return m_autoDiscover; }
    bool done() const { return m_done; }
    int host() const { return m_host; }
    int sweeps() const { return m_sweeps; }

    // "retry": only without continuous discovery.
    Q_INVOKABLE void retry();
    void setPause(int ms) { m_pause.setInterval(ms); }

signals:
    void doneChanged();
    void hostChanged();
    void sweepsChanged();

private:
    void startSweep();
    void onHost(int host);
    void setDone(bool done);
    void onOwnSweepEnded();
    void schedule();

    bool m_autoDiscover;
    SweepStarter m_sweep;
    BroadcastChannel<int>::Subscription m_subscription;
    QFutureWatcher<void> m_own;
    bool m_ownRunning = false;
    QTimer m_pause;
    bool m_done = false;
    int m_host = 0;
    int m_sweeps = 0;
};

} // namespace ovra::ui
