#pragma once

#include "core/discovery/discovery_listener.h"
#include "core/async/worker_thread.h"

#include <QObject>
#include <QStringList>

namespace ovra::discovery {

// One running listening side: the listener on its worker thread. Signals arrive on the thread
// that made the host. Destroying it stops the worker.
class DiscoveryHost : public QObject {
    Q_OBJECT
public:
    // `values` is [name, ip, platform, id].
    DiscoveryHost(QStringList values, quint16 port, DiscoveryListener::Limits limits,
                  QObject* parent = nullptr);

    void start();

signals:
    void listening();
    void failed(const QString& error);
    void received(const QString& text);

private:
    WorkerThread<DiscoveryListener> m_worker;
};

} // namespace ovra::discovery
