/*
 * Keeps sockets to local-network peers off any proxy. queryProxy answers NoProxy for a query with
 * no peer host or with a local address literal. Every other query goes to the fallback, which is
 * the system proxy lookup unless the caller supplied one.
 */
#include "core/network/local_peer_proxy.h"

#include <QHostAddress>

namespace ovra {

LocalPeerProxyFactory::LocalPeerProxyFactory(Fallback fallback) : m_fallback(std::move(fallback))
{
    if (!m_fallback)
        m_fallback = [](const QNetworkProxyQuery& query) { return systemProxyForQuery(query); };
}

bool LocalPeerProxyFactory::isLocalPeer(const QString& host)
{
    // A host name rather than an address literal parses to a null address and so goes to the
    // fallback.
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    static const std::pair<QHostAddress, int> kLocalRanges[] = {
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
        {QHostAddress(QStringLiteral("100.64.0.0")), 10},
    };
    for (const auto& range : kLocalRanges) {
        if (address.isInSubnet(range))
            return true;
    }
    return false;
}

QList<QNetworkProxy> LocalPeerProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    // No peer host: a socket binding or listening on this device's own address.
    const bool bindsHere = query.peerHostName().isEmpty();
    if (bindsHere || isLocalPeer(query.peerHostName()))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return m_fallback(query);
}

void useDirectConnectionsToLocalPeers()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new LocalPeerProxyFactory);
}

} // namespace ovra
