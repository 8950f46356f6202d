#include "core/speedometer/speedometer_worker.h"

#include "core/speedometer/speedometer_server.h"

#include <QCoreApplication>

namespace ovra::speedometer {

SpeedometerWorker::SpeedometerWorker(HostValues values, SpeedometerLimits limits, QObject* parent)
    : QObject(parent), m_values(std::move(values)), m_limits(limits)
{
    m_thread.setObjectName(QStringLiteral("speedometer"));
    connect(&m_thread, &QThread::finished, this, &SpeedometerWorker::onThreadFinished, Qt::QueuedConnection);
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
    auto* server = new SpeedometerServer(std::exchange(m_values, {}), m_limits);
    server->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, server, &SpeedometerServer::start);
    // Deferred deletes of a finishing thread run in that thread, so its sockets close there.
    connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    connect(server, &SpeedometerServer::listening, this, &SpeedometerWorker::listening);
    connect(server, &SpeedometerServer::failed, this, &SpeedometerWorker::failed);
    m_thread.start();
}

void SpeedometerWorker::stop()
{
    if (m_started) {
        m_thread.quit();
        m_thread.wait();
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
