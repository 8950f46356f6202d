/*
 * Drives the TCP message channel end to end over loopback. Each Instance joins a simulated Linux
 * platform, a local address pinned to a chosen 127.0.0.x, and a TcpService. Each incoming message
 * goes two ways: to the interpreter, whose shown texts land in a RecordingPrompter, and into a
 * plain received list. Tests send through real services or through raw QTcpSocket peers, then poll
 * with test::waitUntil until the prompter or the list reaches the expected count. Because every
 * step is asynchronous, each assertion waits for its condition instead of checking it once.
 */
#include <gtest/gtest.h>

#include "core/events/interpreter.h"
#include "recording_prompter.h"
#include "core/device/local_address.h"
#include "core/network/message_format.h"
#include "core/network/tcp_service.h"
#include "platform/simulated/simulated_platform.h"
#include "test_support.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace ovra;
using namespace std::chrono_literals;

namespace {

// Receivers listen here. Senders and raw peers use other 127.0.0.x addresses, all of which are
// loopback on Linux.
const QString kHost = QStringLiteral("127.0.0.2");

// One instance's message channel on a pinned loopback address.
struct Instance {
    // Members are built in declaration order: platform, localAddress, prompter, service. The
    // handler lambda given to service uses prompter, which already exists by then.
    explicit Instance(const QString& address, const MessageLimits& limits = {})
        : platform(PlatformKind::Linux), localAddress(platform, nullptr, address),
          service(localAddress, [this](const QString& kind, const QString& body) {
              interpreter(kind, body, prompter);
          })
    {
        // This is applied before any host() call, so listeners started later run under these
        // limits.
        service.setListenerLimits(limits);
        // The received list sees every kind, even those the interpreter shows nothing for. Tests
        // can then count probes and unknown kinds apart from prompter texts.
        QObject::connect(&service, &TcpService::messageReceived,
                         [this](const QString& kind, const QString& body) {
                             received.push_back({kind, body});
                         });
    }

    bool host()
    {
        // The outcome is set by whichever signal comes first. The connections are tied to the
        // local context, so they are cut when host() returns and can no longer write to the dead
        // outcome.
        std::optional<bool> outcome;
        QObject context;
        QObject::connect(&service, &TcpService::listening, &context, [&] { outcome = true; });
        QObject::connect(&service, &TcpService::listenFailed, &context, [&] { outcome = false; });
        service.host();
        test::waitUntil([&] { return outcome.has_value(); });
        // If neither signal arrives before waitUntil gives up, this counts as a failure.
        return outcome.value_or(false);
    }

    SimulatedPlatform platform;
    LocalAddress localAddress;
    RecordingPrompter prompter;
    TcpService service;
    std::vector<message::Message> received;
};

MessageResult sendAndWait(TcpService& sender, const QString& ip, const QString& text)
{
    // If no result arrives in time, the test is marked failed and a Network error is returned, so
    // the caller's ok() check fails too.
    std::optional<MessageResult> result;
    sender.sendMessage(ip, text, [&](const MessageResult& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(MessageResult{MessageError::Network, "no result"});
}

MessageResult pingAndWait(TcpService& sender, const QString& ip)
{
    std::optional<MessageResult> result;
    sender.ping(ip, [&](const MessageResult& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(MessageResult{MessageError::Network, "no result"});
}

// A raw peer: connects, writes, and closes unless told to stay.
std::unique_ptr<QTcpSocket> rawPeer(const QByteArray& bytes, bool close = true)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(kHost, message::kPort);
    EXPECT_TRUE(test::waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    // With empty bytes the peer only connects and closes: a connection that carries no message at
    // all.
    if (!bytes.isEmpty())
        socket->write(bytes);
    // The bytes are flushed before the close, so the listener reads the whole payload followed by
    // end of stream.
    EXPECT_TRUE(test::waitUntil([&] { return socket->bytesToWrite() == 0; }));
    // With close false the caller must keep the returned socket. Dropping it would close the
    // connection.
    if (close) {
        socket->disconnectFromHost();
        EXPECT_TRUE(test::waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    }
    return socket;
}

} // namespace

TEST(MessageChannel, MessagesFromTwoPeersAreShownInOrder)
{
    Instance receiver(kHost);
    ASSERT_TRUE(receiver.host());
    Instance alice("127.0.0.3");
    Instance bob("127.0.0.4");

    EXPECT_TRUE(sendAndWait(alice.service, kHost, "Alice | hello").ok());
    // Waiting for Alice's text before Bob sends fixes the order that the final comparison expects.
    ASSERT_TRUE(test::waitUntil([&] { return receiver.prompter.texts().size() == 1; }));
    // Only "Bob | grüße" is expected to show, so the text after " // " is not displayed.
    EXPECT_TRUE(sendAndWait(bob.service, kHost, QString::fromUtf8("Bob | grüße // cut here")).ok());
    ASSERT_TRUE(test::waitUntil([&] { return receiver.prompter.texts().size() == 2; }));
    EXPECT_EQ(receiver.prompter.texts(),
              (QStringList{"Alice | hello", QString::fromUtf8("Bob | grüße")}));
}

TEST(MessageChannel, ProbesAndOtherKindsAreReceivedButShowNothing)
{
    Instance receiver(kHost);
    ASSERT_TRUE(receiver.host());
    Instance prober("127.0.0.3");

    // A ping is recorded as kind PING with body PING.
    EXPECT_TRUE(pingAndWait(prober.service, kHost).ok());
    rawPeer("PERMISSION_REQUEST // Bob // 123");
    rawPeer("");  // a connection that sends nothing is no message
    rawPeer("text_share // lower case kind");
    rawPeer("TEXT_SHARE // Carol | last");

    // Five connections make four messages, because the empty one makes none. "Bob // 123" is
    // recorded with body "Bob" only.
    ASSERT_TRUE(test::waitUntil([&] { return receiver.received.size() == 4; }));
    QStringList kinds;
    for (const auto& m : receiver.received)
        kinds << m.kind + "/" + m.body;
    // The messages come from separate connections, so their arrival order is not fixed; sorting
    // makes the comparison stable.
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"PERMISSION_REQUEST/Bob", "PING/PING", "TEXT_SHARE/Carol | last",
                                  "text_share/lower case kind"}));
    // Only the upper-case TEXT_SHARE kind reaches the prompter; the lower-case one and the other
    // kinds show nothing.
    EXPECT_EQ(receiver.prompter.texts(), QStringList{"Carol | last"});
}

TEST(MessageChannel, HostilePeersDoNotStopTheListener)
{
    Instance receiver(kHost);
    ASSERT_TRUE(receiver.host());

    rawPeer(QByteArray("\xff\xfe\x80 // \xc3"));       // not UTF-8
    rawPeer("no separator at all");
    // This peer never ends its stream, so it produces no message while it stays open.
    auto silent = rawPeer("TEXT_SHARE // never fin", false);  // stays open
    // 4096 bytes over the limit.
    auto huge = rawPeer(QByteArray(message::kMaxMessageBytes + 4096, 'A'), false);
    // The listener hangs up on a peer that sends more than a message may hold.
    EXPECT_TRUE(test::waitUntil([&] { return huge->state() == QAbstractSocket::UnconnectedState; }));

    Instance sender("127.0.0.3");
    EXPECT_TRUE(sendAndWait(sender.service, kHost, "Dave | still here").ok());
    ASSERT_TRUE(test::waitUntil([&] { return !receiver.prompter.texts().isEmpty(); }));
    EXPECT_EQ(receiver.prompter.texts(), QStringList{"Dave | still here"});
    // The listener keeps the silent peer open while serving Dave.
    EXPECT_EQ(silent->state(), QAbstractSocket::ConnectedState);
    // Only the invalid UTF-8 text (replacement characters) and Dave's made messages.
    EXPECT_TRUE(test::waitUntil([&] { return receiver.received.size() == 2; }));
    // After the queue is drained the count is checked again, so no late message from the hostile
    // peers has slipped in.
    test::drainEvents();
    EXPECT_EQ(receiver.received.size(), 2u);
}

TEST(MessageChannel, QuietPeersAreDroppedAndFreeTheirPlace)
{
    MessageLimits limits;
    // Two slots and a 300 ms idle limit. The two quiet peers below fill both slots, so Erin's
    // connection can only be served once one of them is dropped.
    limits.idleTimeout = 300ms;
    limits.maxConnections = 2;
    Instance receiver(kHost, limits);
    ASSERT_TRUE(receiver.host());

    auto first = rawPeer("TEXT_SHARE // half", false);
    auto second = rawPeer("", false);
    Instance sender("127.0.0.3");
    // Waits in the backlog until a quiet peer has been dropped.
    EXPECT_TRUE(sendAndWait(sender.service, kHost, "Erin | after the quiet ones").ok());
    ASSERT_TRUE(test::waitUntil([&] { return !receiver.prompter.texts().isEmpty(); }));
    // Both quiet peers end up disconnected, not only the one whose slot Erin took.
    EXPECT_TRUE(test::waitUntil([&] {
        return first->state() == QAbstractSocket::UnconnectedState
               && second->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(receiver.prompter.texts(), QStringList{"Erin | after the quiet ones"});
}

TEST(MessageChannel, TwoListenersShareAddressAndPort)
{
    Instance first(kHost);
    Instance second(kHost);
    ASSERT_TRUE(first.host());
    ASSERT_TRUE(second.host());

    Instance sender("127.0.0.3");
    constexpr int kMessages = 8;
    for (int i = 0; i < kMessages; ++i)
        EXPECT_TRUE(sendAndWait(sender.service, kHost, QStringLiteral("S | %1").arg(i)).ok());
    // Each message is served by one of them.
    EXPECT_TRUE(test::waitUntil([&] {
        // A total of exactly eight means no message was lost or shown twice across the two
        // listeners.
        return first.prompter.texts().size() + second.prompter.texts().size() == kMessages;
    }));
}

TEST(MessageChannel, HostingTwiceOnTheSameAddressKeepsOneListener)
{
    Instance receiver(kHost);
    ASSERT_TRUE(receiver.host());
    receiver.service.host();
    // The second host() on the same address adds no listener.
    EXPECT_EQ(receiver.service.listenerCount(), 1);
}

TEST(MessageChannel, BindFailureEndsOnlyThatListener)
{
    // An address this namespace does not have: the bind fails, nothing is sent anywhere.
    Instance receiver("10.254.254.254");
    // host() returns false once listenFailed fires.
    EXPECT_FALSE(receiver.host());
    // The failed listener is removed, leaving none.
    EXPECT_TRUE(test::waitUntil([&] { return receiver.service.listenerCount() == 0; }));
}

TEST(MessageChannel, SendFailuresReachTheCaller)
{
    Instance sender("127.0.0.3");
    EXPECT_EQ(pingAndWait(sender.service, "127.0.0.9").error, MessageError::ConnectionRefused);
    EXPECT_EQ(sendAndWait(sender.service, "127.0.0.9", "x").error, MessageError::ConnectionRefused);
    // A name that is not an IP address is rejected as InvalidAddress.
    EXPECT_EQ(pingAndWait(sender.service, "peer.example").error, MessageError::InvalidAddress);
    // No receiver hosts in this test, yet the result is TooLarge and not ConnectionRefused. So a
    // text of exactly kMaxMessageBytes characters is refused before any connection could fail.
    EXPECT_EQ(sendAndWait(sender.service, kHost, QString(message::kMaxMessageBytes, 'x')).error,
              MessageError::TooLarge);
}

// A peer whose accept queue is full drops our connection attempt silently, as an unreachable
// host would; the probe must give up on its own.
TEST(MessageChannel, ProbeOfAPeerThatNeverAnswersTimesOut)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(message::kPort);
    address.sin_addr.s_addr = inet_addr("127.0.0.5");
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0 with accept never called lets the single filler connection below occupy the
    // queue.
    ASSERT_EQ(::listen(fd, 0), 0);  // never accepted: one connection fills the queue
    QTcpSocket filler;
    filler.connectToHost("127.0.0.5", message::kPort);
    ASSERT_TRUE(test::waitUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }));

    Instance sender("127.0.0.3");
    std::optional<MessageResult> result;
    // The third argument caps the probe at 300 ms. Without it, the dropped connection attempt
    // would decide how long the test waits.
    sender.service.ping("127.0.0.5", [&](const MessageResult& r) { result = r; }, 300ms);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, MessageError::Timeout);
    ::close(fd);
}
