/*
 * Owns the message-channel listeners and the outgoing sends. host starts a MessageListener on a
 * worker thread for the current local address, unless one already serves it. Each listener is
 * tracked by a serial, so its entry can be removed when its thread finishes or its bind fails. Its
 * messages come back here queued, go to the dispatch callback and are emitted again. sendMessage
 * and ping encode their text and go through send. send checks the address and the size, then runs
 * one MessageSend and calls back when it finishes.
 */
#include "core/network/tcp_service.h"

#include "core/device/local_address.h"
#include "core/network/message_format.h"
#include "core/network/message_listener.h"
#include "core/network/message_send.h"
#include "core/network/socket_address.h"

#include <QHostAddress>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace ovra {

TcpService::TcpService(const LocalAddress& localAddress, Dispatch dispatch, QObject* parent)
    : QObject(parent), m_localAddress(localAddress), m_dispatch(std::move(dispatch))
{
}

TcpService::~TcpService()
{
    // All asked to end first, then joined one by one.
    for (const auto& listener : m_listeners)
        listener.worker->quit();
    m_listeners.clear();
}

void TcpService::host()
{
    const QString address = m_localAddress.getIp();
    // Keyed by the address at the time of the call, so a changed local address gets a listener of
    // its own.
    const bool serving = std::any_of(m_listeners.begin(), m_listeners.end(),
                                     [&](const Listener& l) { return l.address == address; });
    if (serving)
        return;

    auto worker = std::make_unique<WorkerThread<MessageListener>>(
        QStringLiteral("message-channel"), address, message::kPort, m_limits);
    // The serial, not the address, names the entry, so a late end report from an earlier listener
    // on the same address cannot remove a newer one.
    const quint64 serial = ++m_lastSerial;
    MessageListener* listener = worker->object();
    // Queued connections, since the listener's signals come from its worker thread.
    connect(worker->thread(), &QThread::finished, this, [this, serial] { onListenerEnded(serial); },
            Qt::QueuedConnection);
    connect(listener, &MessageListener::messageReceived, this, &TcpService::onMessage,
            Qt::QueuedConnection);
    connect(listener, &MessageListener::listening, this,
            [this](const QString& address, quint16) { emit listening(address); },
            Qt::QueuedConnection);
    connect(listener, &MessageListener::failed, this,
            [this, serial](const QString& address, const QString& error) {
                // A listener that cannot bind ends; another start may try again.
                onListenerEnded(serial);
                emit listenFailed(address, error);
            },
            Qt::QueuedConnection);
    m_listeners.push_back({address, serial, std::move(worker)});
    // Started only once the entry is stored, so any report can already find it by its serial.
    m_listeners.back().worker->start(&MessageListener::start);
}

void TcpService::onListenerEnded(quint64 serial)
{
    std::erase_if(m_listeners, [serial](const Listener& l) { return l.serial == serial; });
}

void TcpService::onMessage(const QString& kind, const QString& body)
{
    if (m_dispatch)
        m_dispatch(kind, body);
    emit messageReceived(kind, body);
}

void TcpService::sendMessage(const QString& ip, const QString& text, Callback done,
                             std::chrono::milliseconds timeout)
{
    send(ip, message::encode(message::kTextShare, text), std::move(done), timeout);
}

void TcpService::ping(const QString& ip, Callback done, std::chrono::milliseconds timeout)
{
    send(ip, message::pingMessage(), std::move(done), timeout);
}

void TcpService::send(const QString& ip, const QByteArray& payload, Callback done,
                      std::chrono::milliseconds timeout)
{
    // Failures found before any socket exists are still delivered from the event loop, like a
    // send's result.
    auto failLater = [this, &done](MessageError error, const QString& message) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error, message] { if (done) done({error, message}); },
            Qt::QueuedConnection);
    };
    // Peers are always addressed by IP; a name would start a resolver lookup.
    const QHostAddress peer(ip);
    if (peer.isNull())
        return failLater(MessageError::InvalidAddress,
                         QStringLiteral("Not an IP address: \"%1\"").arg(ip));
    // Example: a 1,048,577-byte payload exceeds the 1,048,576-byte limit and fails as TooLarge
    // without connecting.
    if (payload.size() > message::kMaxMessageBytes)
        return failLater(MessageError::TooLarge,
                         QStringLiteral("The message has %1 bytes; at most %2 are accepted")
                             .arg(payload.size())
                             .arg(message::kMaxMessageBytes));

    auto* job = new MessageSend(peer, message::kPort, payload, timeout, outgoingSource(m_localAddress), this);
    connect(job, &MessageSend::finished, this, [job, done = std::move(done)] {
        // Deletion waits for the event loop, so reading result() just below is still valid.
        job->deleteLater();
        if (done)
            done(job->result());
    });
    job->start();
}

} // namespace ovra
