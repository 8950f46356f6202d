#include "core/discovery/peer_connector.h"

#include "core/network/socket_address.h"

#include <QBasicTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimerEvent>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace ovra::discovery {

namespace {

// One attempt on a plain non-blocking socket: its first writability tells the outcome, and only
// a connected socket becomes a QTcpSocket. A sweep makes one attempt per address, forty a second:
// a QTcpSocket per attempt took about twenty system calls and four turns of the event loop
// (strace of an idle home screen), this takes five (socket, bind, connect, getsockopt, close)
// and one turn.
class ConnectAttempt : public QObject {
public:
    ConnectAttempt(int descriptor, std::chrono::milliseconds timeout, PeerConnector::Done done,
                   QObject* context)
        : QObject(context),
          m_descriptor(descriptor),
          m_done(std::move(done)),
          m_writable(QSocketNotifier::Write, this)
    {
        connect(&m_writable, &QSocketNotifier::activated, this, &ConnectAttempt::onWritable);
        if (m_descriptor >= 0) {
            m_writable.setSocket(m_descriptor);
            m_writable.setEnabled(true);
        }
        m_timer.start(int(timeout.count()), Qt::PreciseTimer, this);
    }

    ~ConnectAttempt() override { closeDescriptor(); }

    // Fails on a later turn, as a refused connection would.
    void failSoon()
    {
        m_writable.setEnabled(false);
        m_timer.start(0, this);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == m_timer.timerId())
            finish(false);
    }

private:
    void onWritable()
    {
        int error = 0;
        socklen_t length = sizeof error;
        finish(::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
    }

    void finish(bool connected)
    {
        m_timer.stop();
        m_writable.setEnabled(false);
        std::unique_ptr<QIODevice> stream;
        if (connected) {
            auto socket = std::make_unique<QTcpSocket>();
            if (socket->setSocketDescriptor(m_descriptor, QAbstractSocket::ConnectedState)) {
                m_descriptor = -1;
                stream = std::move(socket);
            }
        }
        closeDescriptor();
        PeerConnector::Done done = std::move(m_done);
        deleteLater();
        done(std::move(stream));
    }

    void closeDescriptor()
    {
        if (m_descriptor < 0)
            return;
        m_writable.setEnabled(false);
        ::close(m_descriptor);
        m_descriptor = -1;
    }

    int m_descriptor;
    PeerConnector::Done m_done;
    QSocketNotifier m_writable;
    QBasicTimer m_timer;
};

} // namespace

void TcpPeerConnector::connectTo(const QString& host, quint16 port,
                                 std::chrono::milliseconds timeout, QObject* context, Done done)
{
    sockaddr_storage peer;
    const socklen_t peerLength = toSocketAddress(QHostAddress(host), port, &peer);
    const int descriptor =
        peerLength == 0 ? -1 : ::socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The attempt belongs to the context, so a context destroyed mid-attempt takes it along
    // (its socket closed, `done` never run).
    auto* attempt = new ConnectAttempt(descriptor, timeout, std::move(done), context);
    if (descriptor < 0 || bindOutgoing(descriptor, m_source) != 0) {
        attempt->failSoon();
        return;
    }
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), peerLength) != 0
        && errno != EINPROGRESS)
        attempt->failSoon();
}

} // namespace ovra::discovery
