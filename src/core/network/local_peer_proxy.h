#pragma once

#include <QNetworkProxyFactory>

#include <functional>

namespace ovra {

// Peers live on the local network and are always reached directly. Qt asks the system's proxy
// configuration for every socket, which for a subnet sweep means a proxy lookup (through
// libproxy on Linux) for each of its 256 addresses every few seconds, and a proxy set for the
// web would carry, or refuse, the connections to peers. Sockets that bind or listen on this
// device's address get no proxy either. Other hosts (the telemetry upload) still get what the
// system says.
class LocalPeerProxyFactory : public QNetworkProxyFactory {
public:
    using Fallback = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery&)>;

    // `fallback` answers for every other host; the system's configuration by default.
    explicit LocalPeerProxyFactory(Fallback fallback = {});

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    // An address literal of loopback, a private IPv4 range (10/8, 172.16/12, 192.168/16),
    // shared address space (100.64/10), link-local, or an IPv6 unique-local or link-local one.
    static bool isLocalPeer(const QString& host);

private:
    Fallback m_fallback;
};

// Installs LocalPeerProxyFactory for the process (the application owns it from then on).
void useDirectConnectionsToLocalPeers();

} // namespace ovra
