#include "ui/home/discovery_model.h"

namespace ovra::ui {

DiscoveryModel::DiscoveryModel(bool autoDiscover, std::function<void()> sweep,
                               BroadcastChannel<int>& progress, QObject* parent)
    : QObject(parent), m_autoDiscover(autoDiscover), m_sweep(std::move(sweep))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kAutoDiscoverPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &DiscoveryModel::startSweep);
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
    if (m_sweep)
        m_sweep();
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
    if (m_autoDiscover)
        m_pause.start();
}

void DiscoveryModel::setDone(bool done)
{
    if (done == m_done)
        return;
    m_done = done;
    emit doneChanged();
}

} // namespace ovra::ui
