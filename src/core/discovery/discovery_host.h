#pragma once

#include "core/discovery/discovery_listener.h"

#include <QObject>
#include <QStringList>
#include <QThread>

namespace ovra::discovery {

// One running listening side: its worker thread and the listener on it. Signals arrive on the
// thread that made the host. Destroying it stops the worker.
class DiscoveryHost : public QObject {
    Q_OBJECT
public:
    // `values` is [name, ip, platform, id].
    DiscoveryHost(QStringList values, quint16 port, DiscoveryListener::Limits limits,
                  QObject* parent = nullptr);
    ~DiscoveryHost() override;

    void start();

signals:
    void listening();
    void failed(const QString& error);
    void received(const QString& text);

private:
    QThread m_thread;
    DiscoveryListener* m_listener; // lives on m_thread, deleted when it finishes
};

} // namespace ovra::discovery
