/*
 * Runs one outgoing message on a socket it owns. start arms the overall timer and connects,
 * onConnected writes the whole payload, and onBytesWritten starts the close once everything is
 * flushed. onDisconnected or onError then decides the outcome. complete keeps only the first
 * outcome, stops the timer, aborts the socket on failure and queues finished().
 */
#include "core/network/message_send.h"

#include "core/network/socket_address.h"

#include <QTcpSocket>

namespace ovra {

MessageSend::MessageSend(QHostAddress peer, quint16 port, QByteArray payload,
                         std::chrono::milliseconds timeout, QHostAddress source, QObject* parent)
    : QObject(parent),
      m_peer(std::move(peer)),
      m_port(port),
      m_payload(std::move(payload)),
      m_timeout(timeout),
      m_source(std::move(source)),
      m_socket(new QTcpSocket(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        complete(MessageError::Timeout,
                 QStringLiteral("No answer from %1 within %2 ms")
                     .arg(m_peer.toString())
                     .arg(m_timeout.count()));
    });
    connect(m_socket, &QTcpSocket::connected, this, &MessageSend::onConnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &MessageSend::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &MessageSend::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &MessageSend::onError);
}

void MessageSend::start()
{
    // The timer runs from here, so one timeout bounds binding, connecting, writing and closing
    // together.
    m_timer.start(m_timeout);
    if (!bindOutgoing(*m_socket, m_source)) {
        const QString reason = m_socket->errorString();
        QMetaObject::invokeMethod(this, [this, reason] { complete(MessageError::Network, reason); },
                                  Qt::QueuedConnection);
        return;
    }
    m_socket->connectToHost(m_peer, m_port);
}

void MessageSend::onConnected()
{
    m_socket->write(m_payload);
}

void MessageSend::onBytesWritten(qint64 bytes)
{
    // Example: a 1,000-byte payload reported as 600 and then 400 written reaches 1,000 only on the
    // second call, and only then does the close start.
    m_written += bytes;
    // Everything is flushed to the kernel: close, which completes once the close went through.
    if (m_written >= m_payload.size() && m_socket->bytesToWrite() == 0)
        m_socket->disconnectFromHost();
}

void MessageSend::onDisconnected()
{
    // The counted bytes decide: a close before the whole payload went out is a failure.
    if (m_written >= m_payload.size())
        complete(MessageError::None);
    else
        complete(MessageError::Network, QStringLiteral("The connection to %1 closed early")
                                            .arg(m_peer.toString()));
}

void MessageSend::onError()
{
    const auto error = m_socket->error();
    // The peer closing after our whole text went out is the normal end.
    if (error == QAbstractSocket::RemoteHostClosedError && m_written >= m_payload.size()) {
        complete(MessageError::None);
        return;
    }
    // A refused connection gets its own error; every other socket failure maps to Network.
    complete(error == QAbstractSocket::ConnectionRefusedError ? MessageError::ConnectionRefused
                                                               : MessageError::Network,
             m_socket->errorString());
}

void MessageSend::complete(MessageError error, const QString& message)
{
    if (m_done)
        return;
    // Set before the abort below, so any disconnect or error that the abort reports hits the check
    // above and is ignored.
    m_done = true;
    m_timer.stop();
    m_result = {error, message};
    if (error != MessageError::None)
        m_socket->abort();
    // Always from the event loop, so a caller never sees its callback inside its own call.
    QMetaObject::invokeMethod(this, &MessageSend::finished, Qt::QueuedConnection);
}

} // namespace ovra
