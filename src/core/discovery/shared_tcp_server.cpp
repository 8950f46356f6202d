#include "core/discovery/shared_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ovra::discovery {

namespace {

constexpr int kBacklog = 64;

} // namespace

bool SharedTcpServer::listenShared(const QHostAddress& address, quint16 port)
{
    // QTcpServer cannot set SO_REUSEPORT itself, so the socket is made here and handed over.
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    if (!ok) {
        m_bindError = QStringLiteral("Not an IPv4 address: %1").arg(address.toString());
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto fail = [&](const char* step) {
        const int error = errno;
        m_bindError = QStringLiteral("%1 %2:%3: %4")
                          .arg(QLatin1String(step), address.toString())
                          .arg(port)
                          .arg(QString::fromLocal8Bit(std::strerror(error)));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail("socket");
    const int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0)
        return fail("setsockopt");
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(ipv4);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
        return fail("bind");
    if (::listen(fd, kBacklog) != 0)
        return fail("listen");
    if (!setSocketDescriptor(fd)) {
        m_bindError = errorString();
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace ovra::discovery
