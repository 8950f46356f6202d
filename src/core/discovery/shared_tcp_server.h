#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace ovra::discovery {

// A TCP server whose port can be bound again by another listener of this application (the
// services of an earlier start keep theirs while a restart binds anew).
class SharedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

    // Like listen(), with address and port reuse. On failure bindError() says why.
    bool listenShared(const QHostAddress& address, quint16 port);
    QString bindError() const { return m_bindError; }

private:
    QString m_bindError;
};

} // namespace ovra::discovery
