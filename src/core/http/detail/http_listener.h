#pragma once

#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace ovra::http::detail {

// Accepts sockets and, for TLS, starts the server handshake itself, so a peer that never
// completes it is subject to the connection's stall time-out like any other slow peer.
class TlsServerContext;

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    // `tls` null: plain TCP.
    explicit HttpListener(std::shared_ptr<TlsServerContext> tls, QObject* parent = nullptr);
    ~HttpListener() override;

signals:
    void socketAccepted(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::shared_ptr<TlsServerContext> m_tls;
};

} // namespace ovra::http::detail
