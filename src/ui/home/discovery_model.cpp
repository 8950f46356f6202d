#include "ui/home/discovery_model.h"

namespace ovra::ui {

DiscoveryModel::DiscoveryModel(bool autoDiscover, SweepStarter sweep,
                               BroadcastChannel<int>& progress, QObject* parent)
    : QObject(parent), m_autoDiscover(autoDiscover), m_sweep(std::move(sweep))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kAutoDiscoverPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &DiscoveryModel::startSweep);
    connect(&m_own, &QFutureWatcher<void>::finished, this, &DiscoveryModel::onOwnSweepEnded);
    m_subscription = progress.subscribe(this, [this](const int& host) { onHost(host); });
    // On the next turn, once the screen that shows the indicator is up.
    QTimer::singleShot(0, this, &DiscoveryModel::startSweep);
}

void DiscoveryModel::retry()
{
    if (m_autoDiscover)
        return;
    startSweep();
}

void DiscoveryModel::startSweep()
{
    setDone(false);
    ++m_sweeps;
    emit sweepsChanged();
    if (!m_sweep)
        return;
    const QFuture<void> sweep = m_sweep();
    // No sweep of its own (the services are not up): the next end on the channel schedules one.
    if (sweep.isCanceled())
        return;
    m_ownRunning = true;
    m_own.setFuture(sweep);
}

void DiscoveryModel::onOwnSweepEnded()
{
    m_ownRunning = false;
    if (m_autoDiscover)
        schedule();
}

void DiscoveryModel::schedule()
{
    // A pause already under way is not drawn out by another sweep's end.
    if (!m_pause.isActive())
        m_pause.start();
}

void DiscoveryModel::onHost(int host)
{
    if (host != m_host) {
        m_host = host;
        emit hostChanged();
    }
    if (host != kLastHost)
        return;
    setDone(true);
    if (m_autoDiscover && !m_ownRunning)
        schedule();
}

void DiscoveryModel::setDone(bool done)
{
    if (done == m_done)
        return;
    m_done = done;
    emit doneChanged();
}

} // namespace ovra::ui
