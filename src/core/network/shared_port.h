#pragma once

#include <QHostAddress>
#include <QString>

class QTcpServer;

namespace ovra {

// Makes `server` listen on address:port with SO_REUSEADDR and SO_REUSEPORT set before the bind,
// so that a listener started by a restart of the services binds while an earlier one on the
// same address and port still runs (the kernel then spreads connections over both). QTcpServer
// offers no such option itself. Returns false and sets `error` on failure.
bool listenShared(QTcpServer& server, const QHostAddress& address, quint16 port,
                  QString* error = nullptr);

// The same listening socket as a bare descriptor (non-blocking, close-on-exec), for servers that
// adopt it themselves; -1 with the reason in *error.
qintptr openSharedListenSocket(const QHostAddress& address, quint16 port, QString* error = nullptr);
// Closes a descriptor that no server took over.
void closeListenSocket(qintptr descriptor);

} // namespace ovra
