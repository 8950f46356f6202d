#pragma once

#include "core/speedometer/host_values.h"
#include "core/speedometer/speedometer_limits.h"
#include "core/speedometer/speedometer_server.h"
#include "core/async/worker_thread.h"

#include <QObject>

namespace ovra::speedometer {

// One measurement server on its own thread with its own event loop. Lives on the main thread;
// the server gets copied values at start and reports back through queued signals only.
class SpeedometerWorker : public QObject {
    Q_OBJECT
public:
    SpeedometerWorker(HostValues values, SpeedometerLimits limits, QObject* parent = nullptr);
    // Stops the thread first.
    ~SpeedometerWorker() override;

    void start();
    // Ends the worker's event loop and waits for its thread; its connections are dropped.
    void stop();
    bool isStopped() const { return m_stopped; }

signals:
    void listening(const QString& address, quint16 port);
    void failed(const QString& message);
    // Exactly once, after the thread has ended (after failed() when it failed).
    void stopped();

private:
    void onThreadFinished();

    WorkerThread<SpeedometerServer> m_worker;
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace ovra::speedometer
