#pragma once

#include <QHostAddress>
#include <QString>

namespace ovra::speedometer {

// A listening TCP socket on address:port that later listeners of this application may bind
// as well (SO_REUSEADDR and SO_REUSEPORT; the kernel then spreads new connections over them).
// A restart of the services starts a new server beside the running one, so both must coexist.
// Returns the non-blocking, close-on-exec descriptor for QTcpServer::setSocketDescriptor(),
// or -1 with the reason in *error.
qintptr openSharedListenSocket(const QHostAddress& address, quint16 port, QString* error);

// Closes a descriptor that no QTcpServer took over.
void closeListenSocket(qintptr descriptor);

} // namespace ovra::speedometer
