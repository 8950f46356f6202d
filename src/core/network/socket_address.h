#pragma once

#include <QHostAddress>

#include <sys/socket.h>

class QAbstractSocket;

namespace ovra {

class LocalAddress;

// Fills `storage` with `address` and `port` for the socket calls; 0 when `address` is neither
// IPv4 nor IPv6, else the length to pass along.
socklen_t toSocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* storage);

// Where outgoing connections leave from: the pinned local address, so that peers (and their
// grants) see this instance and not whatever address the system would pick; null when nothing is
// pinned, and the system picks.
QHostAddress outgoingSource(const LocalAddress& local);

// Binds a socket that is about to connect to `source`, any port. A null `source` binds nothing.
// Returns 0 or the errno of the failure.
int bindOutgoing(int descriptor, const QHostAddress& source);
// The same for a Qt socket that has not connected yet (it then connects from that address).
bool bindOutgoing(QAbstractSocket& socket, const QHostAddress& source);

} // namespace ovra
