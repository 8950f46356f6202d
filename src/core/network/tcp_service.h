#pragma once

#include "core/network/message_limits.h"
#include "core/network/message_listener.h"
#include "core/network/message_result.h"
#include "core/async/worker_thread.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace ovra {

class LocalAddress;
class MessageSend;

// The message channel: one plain-TCP text per connection on port 25678.
//
// host() starts a listener on a worker thread; every message it receives is handed, on the main
// thread, to the dispatcher given at construction (the application wires the interpreter). Listeners are
// not stopped by the kill stream: one started by an earlier start of the services keeps
// serving beside a newer one on the shared port. They stop when this object is destroyed.
class TcpService : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const MessageResult&)>;
    // Receives every message on the main thread; may be empty for a service that only sends.
    using Dispatch = std::function<void(const QString& kind, const QString& body)>;

    // Bounds the wait for a peer that has gone away without closing anything.
    static constexpr std::chrono::milliseconds kSendTimeout{15'000};
    static constexpr std::chrono::milliseconds kPingTimeout{5'000};

    TcpService(const LocalAddress& localAddress, Dispatch dispatch, QObject* parent = nullptr);
    ~TcpService() override;

    // Starts listening on the local address. When a listener of this service already serves
    // that address, it is kept and no second one is started. The outcome arrives as
    // listening() or listenFailed(); a failed listener ends and nothing else is affected.
    void host();
    // Listeners started from now on use these limits (tests shorten the time-outs).
    void setListenerLimits(const MessageLimits& limits) { m_limits = limits; }
    int listenerCount() const { return int(m_listeners.size()); }

    // Sends `text` as a "TEXT_SHARE" message. `done` runs once, from the event loop, after the
    // text was written, flushed and the connection closed, or with the failure (never, when
    // this service is destroyed first: sends in flight are dropped with it).
    void sendMessage(const QString& ip, const QString& text, Callback done,
                     std::chrono::milliseconds timeout = kSendTimeout);
    // The reachability probe "PING // PING": succeeds when it was written, flushed and closed.
    void ping(const QString& ip, Callback done, std::chrono::milliseconds timeout = kPingTimeout);

signals:
    void listening(const QString& address);
    void listenFailed(const QString& address, const QString& error);
    // Every received message, after it has been dispatched.
    void messageReceived(const QString& kind, const QString& body);

private:
    struct Listener {
        QString address;
        quint64 serial;
        std::unique_ptr<WorkerThread<MessageListener>> worker;
    };

    void send(const QString& ip, const QByteArray& payload, Callback done,
              std::chrono::milliseconds timeout);
    void onMessage(const QString& kind, const QString& body);
    void onListenerEnded(quint64 serial);

    const LocalAddress& m_localAddress;
    Dispatch m_dispatch;
    MessageLimits m_limits;
    std::vector<Listener> m_listeners;
    quint64 m_lastSerial = 0;
};

} // namespace ovra
