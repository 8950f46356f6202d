#include "core/discovery/discovery_host.h"

namespace ovra::discovery {

DiscoveryHost::DiscoveryHost(QStringList values, quint16 port, DiscoveryListener::Limits limits,
                             QObject* parent)
    : QObject(parent), m_listener(new DiscoveryListener(std::move(values), port, limits))
{
    m_thread.setObjectName(QStringLiteral("discovery-listener"));
    m_listener->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    connect(m_listener, &DiscoveryListener::listening, this, &DiscoveryHost::listening);
    connect(m_listener, &DiscoveryListener::failed, this, &DiscoveryHost::failed);
    connect(m_listener, &DiscoveryListener::received, this, &DiscoveryHost::received);
}

DiscoveryHost::~DiscoveryHost()
{
    if (!m_thread.isRunning() && !m_thread.isFinished()) {
        delete m_listener; // never started
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

void DiscoveryHost::start()
{
    if (m_thread.isRunning() || m_thread.isFinished())
        return;
    m_thread.start();
    QMetaObject::invokeMethod(m_listener, &DiscoveryListener::start, Qt::QueuedConnection);
}

} // namespace ovra::discovery
