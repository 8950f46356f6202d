#pragma once

#include <QHostAddress>

#include <sys/socket.h>

namespace ovra {

// Fills `storage` with `address` and `port` for the socket calls; 0 when `address` is neither
// IPv4 nor IPv6, else the length to pass along.
socklen_t toSocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* storage);

} // namespace ovra
