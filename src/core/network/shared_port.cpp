/*
 * Opens a listening TCP socket with the POSIX calls, so that address and port reuse are set before
 * the bind, then hands the descriptor to a QTcpServer. Each failing step yields -1 or false, with
 * a text naming the step and the system error. Once created, the descriptor is closed on any later
 * failure; after setSocketDescriptor succeeds, the server owns it.
 */
#include "core/network/shared_port.h"

#include "core/network/socket_address.h"

#include <QTcpServer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ovra {

namespace {

constexpr int kListenBacklog = 50;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError(const char* step)
{
    // Reads errno, so it must run right after the failing call, before anything else can change
    // errno.
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

qintptr openSharedListenSocket(const QHostAddress& address, quint16 port, QString* error)
{
    sockaddr_storage storage;
    const socklen_t length = toSocketAddress(address, port, &storage);
    if (length == 0) {
        fail(error, QStringLiteral("Not an IP address: \"%1\"").arg(address.toString()));
        return -1;
    }

    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        fail(error, systemError("socket"));
        return -1;
    }
    auto closeWith = [&](const char* step) -> qintptr {
        // The failing address goes into the text: logs must say which listener could not bind.
        fail(error, QStringLiteral("%1:%2 %3").arg(address.toString()).arg(port).arg(systemError(step)));
        ::close(fd);
        return -1;
    };
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
        return closeWith("setsockopt");
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0)
        return closeWith("bind");
    if (::listen(fd, kListenBacklog) != 0)
        return closeWith("listen");
    return fd;
}

void closeListenSocket(qintptr descriptor)
{
    if (descriptor >= 0)
        ::close(int(descriptor));
}

bool listenShared(QTcpServer& server, const QHostAddress& address, quint16 port, QString* error)
{
    const qintptr fd = openSharedListenSocket(address, port, error);
    if (fd < 0)
        return false;
    if (!server.setSocketDescriptor(fd)) {
        // Read before the descriptor is closed; the server did not take the descriptor over, so it
        // is closed here.
        const QString text = server.errorString();
        closeListenSocket(fd);
        return fail(error, text);
    }
    return true;
}

} // namespace ovra
