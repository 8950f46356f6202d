/*
 * Runs the plain-HTTP side of the permission handshake. The HttpServer reports each new connection
 * to serve, which wires three handlers onto it. requestStarted rejects a body whose declared size
 * is too large and otherwise accepts it. bodyReadyRead collects the body into a shared buffer,
 * with a second size check for bodies that carry no length. bodyFinished hands the header, body
 * and peer address to PermissionService. The service's callback answers through a guarded lambda
 * that marks the connection to close when idle, so each connection carries one request.
 */
#include "core/file_transfer/permission_server.h"

#include "core/file_transfer/permission_service.h"
#include "core/device/local_address.h"
#include "core/global_state/globals.h"
#include "core/http/http_server.h"
#include "core/http/http_server_connection.h"
#include "core/network/channel_log.h"
#include "log_service.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>

#include <memory>

namespace ovra {

http::HttpServerLimits PermissionServer::defaultLimits()
{
    http::HttpServerLimits limits;
    limits.maxHeaderBytes = 8 * 1024;
    limits.maxRequestLineBytes = 1024;
    limits.idleTimeout = kStallTimeout;
    limits.stallTimeout = kStallTimeout;
    // kMaxBodyBytes plus one, so a body that grows past the limit can still reach the size check
    // in the bodyReadyRead handler.
    limits.maxBufferedBody = permission::kMaxBodyBytes + 1;
    limits.maxConnections = kMaxConnections;
    limits.maxConnectionsPerAddress = kMaxConnectionsPerAddress;
    return limits;
}

PermissionServer::PermissionServer(PermissionService& service, logger::LogService* log,
                                   const http::HttpServerLimits& limits, QObject* parent)
    : QObject(parent), m_service(service), m_log(log), m_server(new http::HttpServer(limits, this))
{
    connect(m_server, &http::HttpServer::newConnection, this, &PermissionServer::serve);
    // The subscription is held in m_kill, so it lasts as long as the server. A false on the stream
    // is ignored.
    m_kill = killStream().subscribe(this, [this](bool stop) {
        if (stop)
            close();
    });
}

PermissionServer::~PermissionServer() = default;

std::unique_ptr<PermissionServer> PermissionServer::host(PermissionService& service,
                                                         const LocalAddress& localAddress,
                                                         logger::LogService* log)
{
    auto server = std::make_unique<PermissionServer>(service, log, defaultLimits());
    // Gives nothing rather than an unbound server, so any server a caller holds is listening.
    if (!server->listen(localAddress.getIp()))
        return nullptr;
    return server;
}

bool PermissionServer::listen(const QString& address, quint16 port)
{
    const QHostAddress host(address);
    // A string that does not parse as an IP address is refused before binding, with its own
    // message in m_error.
    if (!host.isNull() && m_server->listen(host, port)) {
        m_error.clear();
        return true;
    }
    m_error = host.isNull() ? QStringLiteral("Not an IP address: \"%1\"").arg(address)
                            : m_server->errorString();
    qCDebug(lcOvraChannel) << "permission server cannot listen on" << address << m_error;
    if (m_log)
        m_log->report(QStringLiteral("REQUEST_SERVICE"), m_error);
    return false;
}

bool PermissionServer::isListening() const
{
    return m_server->isListening();
}

void PermissionServer::close()
{
    m_server->close();
}

void PermissionServer::serve(http::HttpServerConnection* connection)
{
    using namespace permission;
    // The service may answer long after the peer has gone, when the connection object may already
    // be deleted. The lambda checks this guard before touching it.
    QPointer<http::HttpServerConnection> guard(connection);
    // Shared by the three handlers, which outlive this call.
    auto body = std::make_shared<QByteArray>();
    // One request per connection: the answer closes it.
    auto answer = [guard](int status, const QByteArray& text) {
        if (!guard || !guard->hasRequest())
            return;
        // closeWhenIdle is set before respond, so the connection closes once this response has
        // gone out.
        guard->closeWhenIdle();
        guard->respond(status, text);
    };
    const QByteArray refusal(kFalse.data());

    connect(connection, &http::HttpServerConnection::requestStarted, this,
            [connection, body, answer, refusal] {
                // The buffer belongs to the connection rather than to one request, so it is
                // emptied at each request start.
                body->clear();
                const auto& head = connection->request();
                // A missing Content-Length counts as 0 here. Chunked bodies therefore pass this
                // check and are bounded in bodyReadyRead instead.
                if (head.contentLength.value_or(0) > quint64(kMaxBodyBytes))
                    return answer(kStatusBadRequest, refusal);
                connection->acceptBody();
            });
    connect(connection, &http::HttpServerConnection::bodyReadyRead, this,
            [connection, body, answer, refusal] {
                *body += connection->readBody();
                // A chunked body has no length up front; it is cut off here instead.
                if (body->size() > kMaxBodyBytes)
                    answer(kStatusBadRequest, refusal);
            });
    connect(connection, &http::HttpServerConnection::bodyFinished, this,
            [this, connection, body, answer] {
                if (!connection->hasRequest())
                    return;
                const auto& headers = connection->request().headers;
                const QByteArray name(kHeaderName.data());
                // The header is passed as absent rather than empty when the peer did not send it,
                // so the service can tell the two cases apart.
                std::optional<QByteArray> header;
                if (headers.contains(name))
                    header = headers.value(name);
                // The peer address is the service's key for its busy checks and grants. The
                // response can come much later, after a user decides.
                m_service.handle(header, *body, connection->peerAddress().toString(),
                                 [answer](const PermissionService::Response& response) {
                                     answer(response.status, response.body);
                                 });
            });
}

} // namespace ovra
