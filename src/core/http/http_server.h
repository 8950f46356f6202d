#pragma once

#include "core/http/http_server_limits.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>

class QTcpSocket;

namespace ovra::http {

class HttpServerConnection;

namespace detail {
class HttpListener;
class TlsServerContext;
}

// Listens on one address and port, plain or TLS, and hands every accepted connection to the
// service through newConnection(). It owns the connections and deletes each after closed().
class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(const HttpServerLimits& limits = {}, QObject* parent = nullptr);
    ~HttpServer() override;

    // Plain HTTP.
    bool listen(const QHostAddress& address, quint16 port);
    // HTTPS with the local certificate chain and private key of this configuration (nothing else
    // of it plays a part); fails when OpenSSL cannot use them.
    bool listen(const QHostAddress& address, quint16 port, const QSslConfiguration& tls);

    // Before listen(): peers for which `preferred` is false share `othersLimit` connections
    // (their further ones are closed at accept), so they cannot crowd out the preferred ones.
    void preferPeers(std::function<bool(const QHostAddress&)> preferred, int othersLimit);

    bool isListening() const;
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    QString errorString() const { return m_errorString; }
    const HttpServerLimits& limits() const { return m_limits; }
    qsizetype connectionCount() const { return m_connections.size(); }

    // Stops accepting and frees the port; open connections finish the exchange in progress and
    // then close.
    void close();
    // close(), and drops every open connection at once.
    void abortAll();

signals:
    void newConnection(ovra::http::HttpServerConnection* connection);

private:
    bool startListening(const QHostAddress& address, quint16 port, std::shared_ptr<detail::TlsServerContext> tls);
    void adopt(QTcpSocket* socket);
    void onConnectionClosed(HttpServerConnection* connection);

    HttpServerLimits m_limits;
    std::function<bool(const QHostAddress&)> m_preferred;
    int m_othersLimit = 0;
    detail::HttpListener* m_listener = nullptr;
    QList<HttpServerConnection*> m_connections;
    QString m_errorString;
};

} // namespace ovra::http
