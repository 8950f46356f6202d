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

} // namespace ovra
