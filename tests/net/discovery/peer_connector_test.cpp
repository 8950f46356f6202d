/*
 * Tests TcpPeerConnector::connectTo against four loopback targets: a server that sends five bytes
 * and hangs up, a port just released, a listener whose queue is full, and a string that is not an
 * address. Each case counts this process's open descriptors before the attempt and waits for the
 * count to come back. It also checks that the callback runs exactly once, with a stream only for
 * the listening peer, and that failures end well before the long time-out. The second test
 * destroys the context object mid-attempt and expects the socket closed at once and no callback.
 */
#include <gtest/gtest.h>

#include "core/discovery/peer_connector.h"
#include "net_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace ovra;
using namespace ovra::discovery;
using namespace ovra::test;
using namespace std::chrono_literals;

namespace {

const QHostAddress kServer("127.0.0.1");

// Counts the entries of /proc/self/fd, so it needs a Linux-style procfs. QDir::System is needed so
// the listing also includes entries that are not plain files or directories, such as links to
// sockets.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// A listener that accepts nothing more: its queue is full, so further attempts get no answer
// at all, as from an address where nothing replies.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address has port 0, so bind lets the kernel choose a free port, which getsockname
        // then reads back into where.
        socklen_t length = sizeof where;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&where), length);
        ::listen(m_fd, 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&where), &length);
        port = ntohs(where.sin_port);
        for (int& filler : m_fillers) {
            // Non-blocking, so a connect that the kernel cannot complete returns at once instead
            // of stalling the constructor.
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&where), sizeof where);
        }
    }
    ~SilentListener()
    {
        for (int filler : m_fillers)
            ::close(filler);
        ::close(m_fd);
    }
    quint16 port = 0;

private:
    int m_fd = -1;
    int m_fillers[4] = {};
};

// Filled in by the connector's callback: done marks that it ran, and stream stays null when the
// attempt failed.
struct Outcome {
    bool done = false;
    std::unique_ptr<QIODevice> stream;
};

} // namespace

TEST(TcpPeerConnector, OpenStreamOnlyForAPeerThatAcceptsElseNothingOnceAndNoDescriptorLeft)
{
    QTcpServer greeter;
    ASSERT_TRUE(greeter.listen(kServer));
    QObject::connect(&greeter, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = greeter.nextPendingConnection();
        // The accepted socket is deleted once the peer has gone, so it does not remain among the
        // descriptors the cases count.
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        peer->write("hello");
        peer->disconnectFromHost();
    });
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(kServer));
    const quint16 refusedPort = closed.serverPort();
    // Listening and then closing leaves a port that nothing listens on, so a connect there is
    // refused at once.
    closed.close();
    SilentListener silent;

    struct Case {
        const char* name;
        QString host;
        quint16 port;
        std::chrono::milliseconds timeout;
        bool connects;
    };
    // Only the silent case uses a short 200 ms time-out, because it is the one case that can end
    // only by timing out.
    const QList<Case> cases = {
        {"a listening peer", kServer.toString(), greeter.serverPort(), 5000ms, true},
        {"a refused port", kServer.toString(), refusedPort, 5000ms, false},
        {"no answer within the time-out", kServer.toString(), silent.port, 200ms, false},
        {"not an address", QStringLiteral("127.0.0.999"), greeter.serverPort(), 5000ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = openDescriptors();
        // The callback is tied to this object's lifetime.
        QObject context;
        int calls = 0;
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        // The connector is a temporary destroyed at the end of this statement, so the attempt and
        // its callback must carry on without it.
        TcpPeerConnector().connectTo(c.host, c.port, c.timeout, &context,
                                     [&](std::unique_ptr<QIODevice> stream) {
                                         ++calls;
                                         outcome.done = true;
                                         outcome.stream = std::move(stream);
                                     });
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }, 10s));
        EXPECT_EQ(bool(outcome.stream), c.connects);
        if (c.connects) {
            ASSERT_TRUE(waitUntil([&] { return outcome.stream->bytesAvailable() >= 5; }, 5s));
            EXPECT_EQ(outcome.stream->readAll(), "hello");
        } else {
            // A refusal or a bad address must fail at once, and the silent case after its 200 ms,
            // so all of them stay far below 5000 ms.
            EXPECT_LT(clock.elapsed(), 4000);
        }
        outcome.stream.reset();
        // Releasing the stream and then draining events lets deferred deletions and late signals
        // run before calls and descriptors are counted.
        drainEvents();
        EXPECT_EQ(calls, 1);
        // Polled because a socket may close only after further event processing.
        EXPECT_TRUE(waitUntil([&] { return openDescriptors() == before; }, 5s)) << openDescriptors();
    }
}

TEST(TcpPeerConnector, AContextGoneMidAttemptDropsItAndClosesItsSocket)
{
    SilentListener silent;
    const int before = openDescriptors();
    bool called = false;
    {
        QObject context;
        TcpPeerConnector().connectTo(kServer.toString(), silent.port, 200ms, &context,
                                     [&](std::unique_ptr<QIODevice>) { called = true; });
        // connectTo opens its socket during the call itself, before any event is processed.
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    // Leaving the scope destroyed the context, and the socket is already closed with no event loop
    // run.
    EXPECT_EQ(openDescriptors(), before);
    // Waits twice the 200 ms time-out, so a time-out firing after the context is gone would show
    // up here.
    EXPECT_FALSE(waitUntil([&] { return called; }, 400ms));
}
