/*
 * Serves the discovery port from its worker thread. start binds and builds the greeting. Each
 * accepted socket is greeted, limited to one chunk and watched by a silence timer. drop is the
 * single exit that forgets, aborts and deletes a socket.
 */
#include "core/discovery/discovery_listener.h"

#include "core/discovery/descriptor.h"
#include "core/discovery/discovery_limits.h"
#include "core/discovery/shared_tcp_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace ovra::discovery {

DiscoveryListener::DiscoveryListener(QStringList values, quint16 port, Limits limits)
    : m_values(std::move(values)), m_port(port), m_limits(limits)
{
}

DiscoveryListener::~DiscoveryListener() = default;

void DiscoveryListener::start()
{
    if (m_values.size() != 4) {
        emit failed(QStringLiteral("The listener needs name, ip, platform and id."));
        return;
    }
    // Built once, so every connection is sent the same bytes.
    m_descriptor = Descriptor{m_values[0], m_values[1], m_values[2], m_values[3]}.toWire();
    m_server = new SharedTcpServer(this);
    if (!m_server->listenShared(QHostAddress(m_values[1]), m_port)) {
        emit failed(m_server->bindError());
        return;
    }
    // Connected only after a successful bind, so a failed start leaves nothing being served.
    connect(m_server, &QTcpServer::newConnection, this, &DiscoveryListener::onNewConnection);
    emit listening();
}

void DiscoveryListener::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parenting to the listener means any socket still open is deleted with it.
        socket->setParent(this);
        if (int(m_open.size()) >= m_limits.maxConnections) {
            // Full: closing at once keeps the accept queue moving; the peer may try again.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_open.insert(socket);
        // Capping the read buffer keeps one read within the size decode accepts.
        socket->setReadBufferSize(kMaxDescriptorBytes);
        // The timer is a child of the socket and dies with it; a peer silent for silentTimeout is
        // dropped.
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        connect(silence, &QTimer::timeout, this, [this, socket] { drop(socket); });
        silence->start(m_limits.silentTimeout);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Queued, so drop runs from the event loop rather than during the socket's own emission.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); },
                Qt::QueuedConnection);
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { drop(socket); },
                Qt::QueuedConnection);
        socket->write(m_descriptor);
        socket->flush();
    }
}

void DiscoveryListener::onReadyRead(QTcpSocket* socket)
{
    const QByteArray chunk = socket->read(kMaxDescriptorBytes);
    if (chunk.isEmpty())
        return;
    if (const auto text = Descriptor::decode(chunk))
        emit received(*text);
    // The socket is dropped after its first non-empty chunk, whether or not it decoded.
    drop(socket);
}

void DiscoveryListener::drop(QTcpSocket* socket)
{
    // The timer, disconnect, error and read paths can all reach here for one socket; only the
    // first call that still finds it in m_open acts.
    if (!m_open.remove(socket))
        return;
    socket->disconnect(this);
    // The greeting is flushed by now or undeliverable; nothing else is owed to this peer.
    socket->abort();
    socket->deleteLater();
}

} // namespace ovra::discovery
