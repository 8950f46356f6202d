/*
 * Binds one address on start and reads each accepted connection through its own MessageConnection.
 * acceptPending takes waiting sockets until the connection limit is reached, then pauses the
 * server. onConnectionFinished removes the finished connection from the set, emits its message if
 * it has one, and resumes accepting to fill the freed slot.
 */
#include "core/network/message_listener.h"

#include "core/network/channel_log.h"
#include "core/network/message_connection.h"
#include "core/network/shared_port.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace ovra {

MessageListener::MessageListener(QString address, quint16 port, MessageLimits limits,
                                 QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_port(port), m_limits(limits)
{
}

void MessageListener::start()
{
    // A second call does nothing, even after a failed bind, since the server stays set.
    if (m_server)
        return;
    m_server = new QTcpServer(this);
    QString error;
    const QHostAddress address(m_address);
    if (address.isNull()) {
        error = QStringLiteral("Not an IP address: \"%1\"").arg(m_address);
    } else if (listenShared(*m_server, address, m_port, &error)) {
        connect(m_server, &QTcpServer::newConnection, this, &MessageListener::acceptPending);
        qCDebug(lcOvraChannel) << "message channel listening on" << m_address << m_port;
        emit listening(m_address, m_server->serverPort());
        return;
    }
    qCDebug(lcOvraChannel) << "message channel cannot listen on" << m_address << error;
    emit failed(m_address, error);
}

void MessageListener::acceptPending()
{
    while (m_connections.size() < m_limits.maxConnections && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        auto* connection = new MessageConnection(socket, m_limits, this);
        m_connections.insert(connection);
        connect(connection, &MessageConnection::finished, this,
                [this, connection] { onConnectionFinished(connection); });
    }
    // Example with a limit of 16: the sixteenth connection pauses accepting. When one ends the
    // count drops to 15, one more is taken, and accepting pauses again.
    if (m_connections.size() >= m_limits.maxConnections)
        m_server->pauseAccepting();
}

void MessageListener::onConnectionFinished(MessageConnection* connection)
{
    if (!m_connections.remove(connection))
        return;
    if (const auto& message = connection->message())
        emit messageReceived(message->kind, message->body);
    // Deleted later because this runs inside the connection's own finished() signal.
    connection->deleteLater();
    m_server->resumeAccepting();
    acceptPending();
}

} // namespace ovra
