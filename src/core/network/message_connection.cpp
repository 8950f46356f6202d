#include "core/network/message_connection.h"

#include "core/network/channel_log.h"

#include <QTcpSocket>

namespace ovra {

namespace {
constexpr qint64 kSocketReadBuffer = 256 * 1024;
} // namespace

MessageConnection::MessageConnection(QTcpSocket* socket, const MessageLimits& limits,
                                     QObject* parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_assembler(limits.maxMessageBytes)
{
    m_socket->setParent(this);
    // Qt buffers no more than this ahead of us; the assembler holds the message itself.
    m_socket->setReadBufferSize(kSocketReadBuffer);
    m_idle.setSingleShot(true);
    m_lifetime.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] { drop("idle"); });
    connect(&m_lifetime, &QTimer::timeout, this, [this] { drop("too long"); });
    connect(m_socket, &QTcpSocket::readyRead, this, &MessageConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &MessageConnection::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A reset may cut a message short, so only an orderly close delivers one.
        if (error != QAbstractSocket::RemoteHostClosedError)
            m_broken = true;
    });
    m_idle.start(m_limits.idleTimeout);
    m_lifetime.start(m_limits.maxConnectionTime);

    // Bytes and the close may have arrived before the signals were connected; checked from
    // the event loop so that the owner has connected finished() by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            readAvailable();
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                onDisconnected();
        },
        Qt::QueuedConnection);
}

void MessageConnection::readAvailable()
{
    if (m_finished)
        return;
    if (m_socket->bytesAvailable() <= 0)
        return;
    if (!m_assembler.append(m_socket->readAll())) {
        drop("too large");
        return;
    }
    m_idle.start(m_limits.idleTimeout);
}

void MessageConnection::onDisconnected()
{
    if (m_finished)
        return;
    readAvailable();
    if (m_finished)
        return;
    if (!m_broken)
        m_message = m_assembler.finish();
    finish();
}

void MessageConnection::drop(const char* reason)
{
    if (m_finished)
        return;
    qCDebug(lcOvraChannel) << "message connection dropped:" << reason;
    m_broken = true;
    finish();
    m_socket->abort();
}

void MessageConnection::finish()
{
    m_finished = true;
    m_idle.stop();
    m_lifetime.stop();
    emit finished();
}

} // namespace ovra
