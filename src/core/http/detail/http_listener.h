#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

#include <memory>
#include <optional>

class QTcpSocket;

namespace ovra::http::detail {

// Accepts sockets and, for TLS, starts the server handshake itself, so a peer that never
// completes it is subject to the connection's stall time-out like any other slow peer. TLS
// connections are TlsSockets when the configuration allows (see TlsServerContext), else
// QSslSockets.
class TlsServerContext;

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    explicit HttpListener(std::optional<QSslConfiguration> tls, QObject* parent = nullptr);
    ~HttpListener() override;

signals:
    void socketAccepted(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::optional<QSslConfiguration> m_tls;
    // The same identity for TlsSocket; null keeps QSslSocket.
    std::shared_ptr<TlsServerContext> m_fastTls;
};

} // namespace ovra::http::detail
