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
    for (const auto& listener : std::as_const(m_listeners)) {
        listener.thread->disconnect(this);
        listener.thread->quit();
    }
    for (const auto& listener : std::as_const(m_listeners)) {
        listener.thread->wait();
        delete listener.thread;
    }
}

void TcpService::host()
{
    const QString address = m_localAddress.getIp();
    const bool serving = std::any_of(m_listeners.begin(), m_listeners.end(),
                                     [&](const Listener& l) { return l.address == address; });
    if (serving)
        return;

    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("message-channel"));
    auto* worker = new MessageListener(address, message::kPort, m_limits);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &MessageListener::start);
    // Documented QThread pattern: the worker and its sockets are deleted on their own thread.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread] { onListenerEnded(thread); });
    connect(worker, &MessageListener::messageReceived, this, &TcpService::onMessage,
            Qt::QueuedConnection);
    connect(worker, &MessageListener::listening, this,
            [this](const QString& address, quint16) { emit listening(address); },
            Qt::QueuedConnection);
    connect(worker, &MessageListener::failed, this,
            [this, thread](const QString& address, const QString& error) {
                thread->quit();
                emit listenFailed(address, error);
            },
            Qt::QueuedConnection);
    m_listeners.append({address, thread, worker});
    thread->start();
}

void TcpService::onListenerEnded(QThread* thread)
{
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [thread](const Listener& l) { return l.thread == thread; });
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    thread->wait();
    thread->deleteLater();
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
    if (payload.size() > message::kMaxMessageBytes)
        return failLater(MessageError::TooLarge,
                         QStringLiteral("The message has %1 bytes; at most %2 are accepted")
                             .arg(payload.size())
                             .arg(message::kMaxMessageBytes));

    auto* job = new MessageSend(peer, message::kPort, payload, timeout, outgoingSource(m_localAddress), this);
    connect(job, &MessageSend::finished, this, [job, done = std::move(done)] {
        job->deleteLater();
        if (done)
            done(job->result());
    });
    job->start();
}

} // namespace ovra
