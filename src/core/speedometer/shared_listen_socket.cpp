/*
 * Opens a listening TCP socket through the raw POSIX calls so that SO_REUSEADDR and SO_REUSEPORT
 * can be set before bind, then hands the descriptor to the caller. IPv4 and IPv6 addresses are
 * filled into a sockaddr_storage, and the socket is created non-blocking and close-on-exec. Every
 * failing step closes the descriptor and reports the step together with strerror. Where
 * SO_REUSEPORT is not defined, the call always fails with -1.
 */
#include "core/speedometer/shared_listen_socket.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ovra::speedometer {

namespace {

constexpr int kListenBacklog = 64;

#ifdef Q_OS_UNIX
// Reads errno directly, so it must be called right after the failing system call, before anything
// else can change errno.
QString systemError(const char* step, const QHostAddress& address, quint16 port)
{
    return QStringLiteral("%1 %2:%3 failed: %4")
        .arg(QLatin1String(step), address.toString())
        .arg(port)
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}
#endif

} // namespace

qintptr openSharedListenSocket(const QHostAddress& address, quint16 port, QString* error)
{
#if defined(Q_OS_UNIX) && defined(SO_REUSEPORT)
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        // toIPv4Address() is in host order; htonl converts it to the network order that bind
        // expects.
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        // The scope id text is parsed as a number; a scope that is not numeric yields 0.
        in6->sin6_scope_id = address.scopeId().toUInt();
        length = sizeof(sockaddr_in6);
    } else {
        if (error)
            *error = QStringLiteral("not an IP address: \"%1\"").arg(address.toString());
        return -1;
    }

    // ss_family is AF_INET or AF_INET6, as set just above, so the socket matches the address.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = systemError("socket for", address, port);
        return -1;
    }
    const int one = 1;
    // Each failure after socket() goes through here and closes fd, so the error paths leave no
    // open descriptor.
    auto fail = [&](const char* step) {
        if (error)
            *error = systemError(step, address, port);
        ::close(fd);
        return qintptr(-1);
    };
    // Both options are set before bind, since they only take effect for a bind that follows them.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0)
        return fail("sharing");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0)
        return fail("binding");
    if (::listen(fd, kListenBacklog) != 0)
        return fail("listening on");
    return fd;
#else
    Q_UNUSED(address)
    Q_UNUSED(port)
    if (error)
        *error = QStringLiteral("shared listening sockets are not supported on this system");
    return -1;
#endif
}

// Negative descriptors, the failure value of openSharedListenSocket, are ignored.
void closeListenSocket(qintptr descriptor)
{
#ifdef Q_OS_UNIX
    if (descriptor >= 0)
        ::close(int(descriptor));
#else
    Q_UNUSED(descriptor)
#endif
}

} // namespace ovra::speedometer
