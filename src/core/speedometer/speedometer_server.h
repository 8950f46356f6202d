#pragma once

#include "core/speedometer/elapsed_counter.h"
#include "core/speedometer/host_values.h"
#include "core/speedometer/speedometer_limits.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

namespace ovra::http {
class HttpServerConnection;
namespace detail {
class HttpListener;
}
} // namespace ovra::http

namespace ovra::speedometer {

// The measurement server inside its worker thread: HTTPS on the local address, port 9092, bound
// shared. Requests are measured one after another; each is answered with the milliseconds from
// the moment its turn comes (its head has arrived) to the end of its body, in 10 ms steps.
// Body bytes are discarded as they arrive.
class SpeedometerServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 9092;
    static constexpr const char* kReadyLine = "SPEEDOMETER SERVER: OK\n";

    SpeedometerServer(HostValues values, SpeedometerLimits limits, QObject* parent = nullptr);
    ~SpeedometerServer() override;

    // Call in the worker thread: builds the TLS context, binds and starts serving, then emits
    // listening(); or emits failed() and ends the thread's event loop.
    void start();

signals:
    void listening(const QString& address, quint16 port);
    void failed(const QString& message);

private:
    void fail(const QString& message);
    void adopt(QTcpSocket* socket);
    void onRequestStarted(http::HttpServerConnection* connection);
    void onBodyActivity(http::HttpServerConnection* connection);
    void onRequestFailed(http::HttpServerConnection* connection);
    void onClosed(http::HttpServerConnection* connection);
    void onDeadline();
    void serveNext();
    void drainCurrent();
    void finishCurrent(int status, const QByteArray& body);
    void forget(http::HttpServerConnection* connection);
    void releaseMemory();

    HostValues m_values;
    SpeedometerLimits m_limits;
    http::detail::HttpListener* m_listener = nullptr;
    QList<http::HttpServerConnection*> m_connections;
    std::deque<http::HttpServerConnection*> m_waiting;  // heads arrived, not measured yet
    http::HttpServerConnection* m_current = nullptr;
    ElapsedCounter m_counter;
    QTimer m_deadline;
    bool m_releaseScheduled = false;
};

} // namespace ovra::speedometer
