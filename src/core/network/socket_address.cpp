/*
 * Converts Qt addresses into the sockaddr structures the POSIX calls take. It also binds outgoing
 * sockets to a chosen source address, so that connections leave from the pinned local address.
 */
#include "core/network/socket_address.h"

#include "core/device/local_address.h"

#include <QAbstractSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>

namespace ovra {

socklen_t toSocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* storage)
{
    *storage = sockaddr_storage{};
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        // Fields not set here, such as the padding, stay zero from the reset above.
        auto* in = reinterpret_cast<sockaddr_in*>(storage);
        in->sin_family = AF_INET;
        // The port and the address go into network byte order.
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(v4);
        return sizeof(sockaddr_in);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        // An empty or non-numeric scope gives 0, which the socket calls take as no scope.
        in6->sin6_scope_id = address.scopeId().toUInt();
        return sizeof(sockaddr_in6);
    }
    return 0;
}

QHostAddress outgoingSource(const LocalAddress& local)
{
    const auto pinned = local.pinned();
    return pinned ? QHostAddress(*pinned) : QHostAddress();
}

int bindOutgoing(int descriptor, const QHostAddress& source)
{
    if (source.isNull())
        return 0;
    sockaddr_storage storage;
    // Port 0 lets the kernel choose the source port.
    const socklen_t length = toSocketAddress(source, 0, &storage);
    // An address that is neither IPv4 nor IPv6 is reported as an unsupported address family.
    if (length == 0)
        return EAFNOSUPPORT;
    return ::bind(descriptor, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ? 0 : errno;
}

bool bindOutgoing(QAbstractSocket& socket, const QHostAddress& source)
{
    // Qt connects a socket bound this way from the bound address.
    return source.isNull() || socket.bind(source, 0);
}

} // namespace ovra
