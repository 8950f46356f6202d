/*
 * Wraps the server in a WorkerThread. The constructor relays the server's listening and failed
 * signals and queues the thread's finished signal to onThreadFinished. start() launches the thread
 * at most once, with SpeedometerServer::start as its entry. stop() stops the thread, delivers any
 * queued reports, then calls onThreadFinished directly; the m_stopped flag makes stopped() fire
 * once, whether the thread ended on its own or through stop().
 */
#include "core/speedometer/speedometer_worker.h"

#include <QCoreApplication>

namespace ovra::speedometer {

SpeedometerWorker::SpeedometerWorker(HostValues values, SpeedometerLimits limits, QObject* parent)
    : QObject(parent), m_worker(QStringLiteral("speedometer"), std::move(values), limits)
{
    SpeedometerServer* server = m_worker.object();
    connect(server, &SpeedometerServer::listening, this, &SpeedometerWorker::listening);
    connect(server, &SpeedometerServer::failed, this, &SpeedometerWorker::failed);
    connect(m_worker.thread(), &QThread::finished, this, &SpeedometerWorker::onThreadFinished,
            Qt::QueuedConnection);
}

SpeedometerWorker::~SpeedometerWorker()
{
    stop();
}

void SpeedometerWorker::start()
{
    if (m_started)
        return;
    m_started = true;
    m_worker.start(&SpeedometerServer::start);
}

void SpeedometerWorker::stop()
{
    if (m_started) {
        m_worker.stop();
        // Reports the thread queued before it ended (a failure) still come before stopped().
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    onThreadFinished();
}

void SpeedometerWorker::onThreadFinished()
{
    if (m_stopped)
        return;
    m_stopped = true;
    emit stopped();
}

} // namespace ovra::speedometer
