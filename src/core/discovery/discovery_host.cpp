/*
 * Wraps a DiscoveryListener in a named WorkerThread and re-emits its three signals as the host's
 * own, so callers never touch the listener directly. start asks the worker to run the listener's
 * start slot.
 */
#include "core/discovery/discovery_host.h"

namespace ovra::discovery {

DiscoveryHost::DiscoveryHost(QStringList values, quint16 port, DiscoveryListener::Limits limits,
                             QObject* parent)
    : QObject(parent),
      m_worker(QStringLiteral("discovery-listener"), std::move(values), port, limits)
{
    DiscoveryListener* listener = m_worker.object();
    connect(listener, &DiscoveryListener::listening, this, &DiscoveryHost::listening);
    connect(listener, &DiscoveryListener::failed, this, &DiscoveryHost::failed);
    connect(listener, &DiscoveryListener::received, this, &DiscoveryHost::received);
}

void DiscoveryHost::start()
{
    m_worker.start(&DiscoveryListener::start);
}

} // namespace ovra::discovery
