/*
 * Runs a real PermissionServer on kHost against a PermissionClient built from a second AppContext.
 * The receiver's decisions come from a PermissionService wired to in-memory providers, granted
 * peers, a RecordingPrompter and recording notifications. SetUp builds the receiver side and
 * starts listening, then makes an Android sender; useSender can rebuild the sender with another
 * platform and name. ask starts a request and stores the reply when it comes, so a test can answer
 * the prompter in between, or use askAndWait. rawExchange bypasses the client and writes bytes
 * straight to the server port.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "recording_prompter.h"
#include "core/device/local_address.h"
#include "core/file_transfer/granted_peers.h"
#include "core/file_transfer/permission_client.h"
#include "core/file_transfer/permission_server.h"
#include "core/file_transfer/permission_service.h"
#include "core/file_transfer/permission_trust.h"
#include "core/global_state/globals.h"
#include "core/notifications/recording_notification_service.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/main_provider.h"
#include "providers/receiving_provider.h"
#include "test_support.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

using namespace ovra;
using namespace std::chrono_literals;

namespace {

const QString kHost = QStringLiteral("127.0.0.2");
// useSender and trustDevice both use this id, so trust set on the receiver matches the id the
// client sends.
const QString kSenderId = QStringLiteral("5b1f9a3e-0c4d-4c1e-9a57-2f1d3c4b5a69");

std::unique_ptr<AppContext> openContext(const test::TempDataDir& dir, PlatformKind kind)
{
    RunOptions options;
    options.dataDirectory = dir.path();
    return AppContext::open(options, std::make_unique<SimulatedPlatform>(kind, dir.path()));
}

class PermissionServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        receiver = openContext(receiverDir, PlatformKind::Linux);
        notifications = std::make_unique<RecordingNotificationService>(PlatformKind::Linux);
        service = std::make_unique<PermissionService>(PermissionService::Dependencies{
            receiver->settings(), main, receiving, granted, prompter, *notifications,
            &receiver->log(), PlatformKind::Linux});
        service->setAfkSource([] { return false; });
        auto limits = PermissionServer::defaultLimits();
        // The 300 ms idle and stall limits keep the dropped-connection tests short.
        // PendingRequestIsNotTimedOut waits 800 ms to outlast them.
        limits.idleTimeout = limits.stallTimeout = 300ms;
        server = std::make_unique<PermissionServer>(*service, &receiver->log(), limits);
        // A failed listen aborts the test and prints the server's error.
        ASSERT_TRUE(server->listen(kHost)) << server->errorString().toStdString();
        useSender(PlatformKind::Android, QString::fromUtf8("Zoë's phone"));
    }

    void useSender(PlatformKind kind, const QString& name)
    {
        // The client was built from sender->settings(), so it is destroyed before the sender
        // context it refers to.
        client.reset();
        sender.reset();
        sender = openContext(senderDir, kind);
        sender->settings().set(settings::Name, name);
        sender->settings().set(settings::Id, kSenderId);
        client = std::make_unique<PermissionClient>(sender->settings(), kind);
    }

    // Starts a request; the reply lands in `reply`.
    void ask(int fileCount = 2, const QString& ip = kHost)
    {
        // Clearing the reply first keeps a later ask from seeing the reply to an earlier one.
        reply.reset();
        client->requestPermission(ip, fileCount, [this](const PermissionReply& r) { reply = r; });
    }
    PermissionReply askAndWait(int fileCount = 2, const QString& ip = kHost)
    {
        ask(fileCount, ip);
        EXPECT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
        // If no reply arrives in time, the expectation above fails and an Aborted reply is
        // returned.
        return reply.value_or(PermissionReply{http::HttpError::Aborted, "no reply", {}});
    }

    // Writes raw bytes and returns everything the server sends before it closes.
    QByteArray rawExchange(const QByteArray& bytes)
    {
        QTcpSocket socket;
        QByteArray received;
        // Bytes are gathered as they arrive. The final readAll picks up anything still unread when
        // the disconnect is seen.
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        socket.connectToHost(kHost, permission::kPort);
        EXPECT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(bytes);
        // A server that never closes the connection fails this wait, and whatever was received is
        // returned anyway.
        EXPECT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        return received + socket.readAll();
    }

    test::TempDataDir receiverDir;
    test::TempDataDir senderDir;
    std::unique_ptr<AppContext> receiver;
    std::unique_ptr<AppContext> sender;
    MainProvider main;
    ReceivingProvider receiving;
    GrantedPeers granted;
    RecordingPrompter prompter;
    std::unique_ptr<RecordingNotificationService> notifications;
    std::unique_ptr<PermissionService> service;
    std::unique_ptr<PermissionServer> server;
    std::unique_ptr<PermissionClient> client;
    std::optional<PermissionReply> reply;
};

} // namespace

TEST_F(PermissionServerTest, TrustedSenderIsGrantedAtOnce)
{
    // Trust is stored under the name "Zoe" while the sender calls itself "Zoë's phone". The grant
    // below therefore matches on id, not on name.
    permission::trustDevice(receiver->settings(), kSenderId, "Zoe");
    const auto r = askAndWait(3);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.answer, "true");
    EXPECT_EQ(r.kind(), permission::Answer::Accepted);
    EXPECT_TRUE(prompter.requests().isEmpty());
    // One address is granted, and the sender's id is recorded as accepted, without any prompt.
    EXPECT_EQ(granted.addresses().size(), 1);
    EXPECT_EQ(main.accepted(), QStringList{kSenderId});
}

TEST_F(PermissionServerTest, UntrustedSenderWaitsForTheUser)
{
    ask(1);
    ASSERT_TRUE(test::waitUntil([&] { return prompter.requests().size() == 1; }));
    EXPECT_EQ(prompter.requests()[0].request,
              (TransferRequest{QString::fromUtf8("Zoë's phone"), 1, kSenderId}));
    // After pending events run there is still no reply: the server holds the request until the
    // user answers.
    test::drainEvents();
    EXPECT_FALSE(reply.has_value());
    // Answering false gives the reply "false" and grants nothing.
    prompter.answer(0, {false, false});
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->answer, "false");
    EXPECT_TRUE(granted.addresses().isEmpty());
}

// A request waiting for its user outlives the server's stall and idle limits.
TEST_F(PermissionServerTest, PendingRequestIsNotTimedOut)
{
    ask();
    ASSERT_TRUE(test::waitUntil([&] { return prompter.requests().size() == 1; }));
    // The predicate is never true, so this simply waits 800 ms, longer than both 300 ms limits
    // from SetUp.
    test::waitUntil([] { return false; }, 800ms);
    EXPECT_FALSE(reply.has_value());
    prompter.answer(0, {true, false});
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->answer, "true");
}

// Forty connections from one host, each trickling a request a byte at a time (never stalling
// long enough to be dropped), used to take every slot: a real sender then hung.
TEST_F(PermissionServerTest, TricklingHostDoesNotHoldEverySlot)
{
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 40; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        // All forty connections come from one source address, 127.0.0.5.
        socket->bind(QHostAddress(QStringLiteral("127.0.0.5")));
        socket->connectToHost(kHost, permission::kPort);
        crowd.push_back(std::move(socket));
    }
    const QByteArray head("POST / HTTP/1.1\r\nheader: Eve // 1\r\nContent-Length: 1\r\n\r\n");
    int sent = 0;
    QTimer trickle;
    // Each tick sends every open socket the next byte of the head, wrapping with sent %
    // head.size(). One byte every 100 ms never stays quiet long enough for the 300 ms stall limit.
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        for (auto& socket : crowd)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(head.mid(sent % head.size(), 1));
        ++sent;
    });
    trickle.start(100ms);
    // The crowd gets half a second to connect and start trickling before the real request is made.
    test::waitUntil([] { return false; }, 500ms);

    ask(1);
    // The real request must still reach the prompter within 5 s despite the crowd.
    ASSERT_TRUE(test::waitUntil([&] { return prompter.requests().size() == 1; }, 5s));
    prompter.answer(0, {true, false});
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->answer, "true");
}

TEST_F(PermissionServerTest, BusyWhileReceiving)
{
    // While a file is being received, the request is answered "BUSY" instead of prompting.
    receiving.setCurrentFile(QStringLiteral("a.bin"));
    EXPECT_EQ(askAndWait().answer, "BUSY");
}

TEST_F(PermissionServerTest, IosSenderSendsNonAsciiLettersAsUnderscores)
{
    useSender(PlatformKind::iOS, QString::fromUtf8("Zoë's phone"));
    ask();
    ASSERT_TRUE(test::waitUntil([&] { return prompter.requests().size() == 1; }));
    // The iOS sender turns ë into an underscore, so the receiver sees "Zo_'s phone".
    EXPECT_EQ(prompter.requests()[0].request.name, "Zo_'s phone");
}

TEST_F(PermissionServerTest, UnreadableRequestsGetBadRequestFalseAndAreClosed)
{
    struct Case {
        const char* name;
        QByteArray request;
    };
    // The body cases cover an announced length of 100000 with only 2 bytes sent, and a chunked
    // body of one 0x100 = 256-byte chunk. Both are refused, so the body limit lies below 256
    // bytes.
    const QList<Case> cases = {
        {"no header", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\n1"},
        {"no separator", "POST / HTTP/1.1\r\nHost: x\r\nheader: Bob\r\nContent-Length: 1\r\n\r\n1"},
        {"not a count", "POST / HTTP/1.1\r\nHost: x\r\nheader: Bob // 1\r\nContent-Length: 3\r\n\r\nabc"},
        {"no body", "POST / HTTP/1.1\r\nHost: x\r\nheader: Bob // 1\r\nContent-Length: 0\r\n\r\n"},
        {"announced body too large",
         "POST / HTTP/1.1\r\nHost: x\r\nheader: Bob // 1\r\nContent-Length: 100000\r\n\r\n12"},
        {"chunked body too large", "POST / HTTP/1.1\r\nHost: x\r\nheader: Bob // 1\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n100\r\n"
                                       + QByteArray(256, '1') + "\r\n0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray response = rawExchange(c.request);
        EXPECT_TRUE(response.startsWith("HTTP/1.1 400")) << c.name << ": " << response.constData();
        // The response body is the literal answer "false".
        EXPECT_TRUE(response.endsWith("\r\n\r\nfalse")) << c.name << ": " << response.constData();
    }
    EXPECT_TRUE(prompter.requests().isEmpty());
}

TEST_F(PermissionServerTest, SilentAndHalfSentConnectionsAreDropped)
{
    // A silent connection and a half-sent one (Content-Length 5, one byte sent) are both closed
    // with no response at all.
    EXPECT_TRUE(rawExchange("").isEmpty());
    EXPECT_TRUE(rawExchange("POST / HTTP/1.1\r\nheader: Bob // 1\r\nContent-Length: 5\r\n\r\n1").isEmpty());
    EXPECT_TRUE(prompter.requests().isEmpty());
}

TEST_F(PermissionServerTest, KillStreamClosesTheServer)
{
    // Posting true to the global kill stream makes the server stop listening.
    killStream().add(true);
    ASSERT_TRUE(test::waitUntil([&] { return !server->isListening(); }));
    const auto r = askAndWait();
    // After the server has stopped, a new request is refused at the socket level.
    EXPECT_EQ(r.error, http::HttpError::ConnectionRefused);
}

TEST_F(PermissionServerTest, ClosedPortIsAFailureNotARefusal)
{
    // Nothing listens on 127.0.0.9. The result is a transport error with an empty answer, unlike a
    // user's "false".
    const auto r = askAndWait(2, "127.0.0.9");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, http::HttpError::ConnectionRefused);
    EXPECT_TRUE(r.answer.isEmpty());
}

TEST_F(PermissionServerTest, BindFailureIsLogged)
{
    SimulatedPlatform platform(PlatformKind::Linux);
    LocalAddress address(platform, nullptr, kHost);
    // The port is taken by the fixture's server.
    EXPECT_EQ(PermissionServer::host(*service, address, &receiver->log()), nullptr);
    QFile log(receiver->log().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The failure is written to the receiver's log under the "REQUEST_SERVICE: " prefix.
    EXPECT_TRUE(log.readAll().contains("REQUEST_SERVICE: "));
}
