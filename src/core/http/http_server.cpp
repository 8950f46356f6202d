/*
 * Accepts connections through a single listener and wraps each socket in an HttpServerConnection
 * that it owns and tracks. Both listen() overloads go through startListening(), which applies the
 * peer admission settings held at that moment. When maxConnections are open, accepting pauses, and
 * each closed() removes a connection and resumes it. close() drops the listener and asks
 * connections to finish; abortAll() also aborts them.
 */
#include "core/http/http_server.h"

#include "core/http/detail/http_listener.h"
#include "core/http/detail/tls_server_context.h"
#include "core/http/http_log.h"
#include "core/http/http_server_connection.h"

#include <QTcpSocket>

namespace ovra::http {

HttpServer::HttpServer(const HttpServerLimits& limits, QObject* parent) : QObject(parent), m_limits(limits) {}

HttpServer::~HttpServer()
{
    // Connections are children; make sure none reports back into a half-destroyed server.
    for (HttpServerConnection* connection : std::as_const(m_connections))
        connection->disconnect(this);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    return startListening(address, port, nullptr);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port, const QSslConfiguration& tls)
{
    auto context = detail::TlsServerContext::create(tls);
    if (!context) {
        m_errorString = QStringLiteral("the TLS certificate or key cannot be used");
        return false;
    }
    return startListening(address, port, std::move(context));
}

bool HttpServer::startListening(const QHostAddress& address, quint16 port,
                                std::shared_ptr<detail::TlsServerContext> tls)
{
    // Only one listener at a time; a second listen() fails until close() clears it.
    if (m_listener) {
        m_errorString = QStringLiteral("already listening");
        return false;
    }
    auto* listener = new detail::HttpListener(std::move(tls), this);
    // The admission rule is copied now, so preferPeers() after this has no effect on the listener.
    listener->setAdmission({m_limits.maxConnectionsPerAddress, m_preferred, m_othersLimit});
    if (!listener->listen(address, port)) {
        m_errorString = listener->errorString();
        delete listener;
        return false;
    }
    m_listener = listener;
    m_errorString.clear();
    connect(listener, &detail::HttpListener::socketAccepted, this, &HttpServer::adopt);
    return true;
}

void HttpServer::preferPeers(std::function<bool(const QHostAddress&)> preferred, int othersLimit)
{
    m_preferred = std::move(preferred);
    m_othersLimit = othersLimit;
}

bool HttpServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

QHostAddress HttpServer::serverAddress() const
{
    return m_listener ? m_listener->serverAddress() : QHostAddress();
}

quint16 HttpServer::serverPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void HttpServer::adopt(QTcpSocket* socket)
{
    auto* connection = new HttpServerConnection(socket, m_limits, this);
    m_connections.append(connection);
    // The lambda captures the connection so the handler knows which one to remove.
    connect(connection, &HttpServerConnection::closed, this, [this, connection] { onConnectionClosed(connection); });
    // With maxConnections at 100, the hundredth adoption pauses accepting; after one closes, 99
    // below 100 resumes it.
    if (m_connections.size() >= m_limits.maxConnections && m_listener)
        m_listener->pauseAccepting();  // later peers wait in the kernel's backlog
    emit newConnection(connection);
}

void HttpServer::onConnectionClosed(HttpServerConnection* connection)
{
    m_connections.removeOne(connection);
    // Deleted later because closed() is emitted from inside the connection's own code.
    connection->deleteLater();
    if (m_listener && m_connections.size() < m_limits.maxConnections)
        m_listener->resumeAccepting();
}

void HttpServer::close()
{
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        // Clearing the pointer makes isListening() false and lets listen() be called again.
        m_listener = nullptr;
    }
    // Iterates a copy, as a connection's closed() removes it from the list.
    for (HttpServerConnection* connection : QList(m_connections))
        connection->closeWhenIdle();
}

void HttpServer::abortAll()
{
    close();
    // abort() emits closed() at once, which removes the connection from m_connections during the
    // loop.
    for (HttpServerConnection* connection : QList(m_connections))
        connection->abort();
}

} // namespace ovra::http
