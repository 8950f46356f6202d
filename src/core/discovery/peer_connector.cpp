#include "core/discovery/peer_connector.h"

#include "core/network/socket_address.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace ovra::discovery {

void TcpPeerConnector::connectTo(const QString& host, quint16 port,
                                 std::chrono::milliseconds timeout, QObject* context, Done done)
{
    // The socket belongs to the context until it is handed over, so a context destroyed
    // mid-attempt takes the attempt with it.
    auto* socket = new QTcpSocket(context);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);

    auto finish = [socket, timer, done = std::move(done)](bool connected) {
        timer->stop();
        timer->disconnect();
        timer->deleteLater();
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        if (connected) {
            socket->setParent(nullptr);
            done(std::unique_ptr<QIODevice>(socket));
            return;
        }
        socket->abort();
        socket->deleteLater();
        done(nullptr);
    };
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));

    QObject::connect(socket, &QTcpSocket::connected, socket, [shared] { (*shared)(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [shared] { (*shared)(false); });
    QObject::connect(timer, &QTimer::timeout, socket, [shared] { (*shared)(false); });

    timer->start(timeout);
    if (!bindOutgoing(*socket, m_source)) {
        QMetaObject::invokeMethod(socket, [shared] { (*shared)(false); }, Qt::QueuedConnection);
        return;
    }
    socket->connectToHost(QHostAddress(host), port);
}

} // namespace ovra::discovery
