/*
 * Exercises the speed-probe server and sender over real TLS sockets between loopback addresses in
 * one process. Each SpeedInstance owns a Speedometer. hostAndWait starts a server and waits for
 * its listening signal, and milliseconds turns an answer into the measured figure, or -1 when it
 * holds none. The suite installs the shipped client certificate policy once, before any test runs.
 * The tests cover the answer format, timing of slow bodies, port sharing, concurrent probes,
 * failures logged once, stopping, the kill stream, and resistance to stalled, malformed,
 * plaintext, idle and oversized peers.
 */
#include <gtest/gtest.h>

#include "core/global_state/globals.h"
#include "core/speedometer/probe_file.h"
#include "core/speedometer/speed_estimate.h"
#include "speedometer_instance.h"
#include "test_support.h"
#include "tls_peer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

using namespace ovra;
using namespace ovra::test;
using speedometer::ProbeFile;
using speedometer::SpeedEstimate;
using speedometer::Speedometer;
using speedometer::SpeedometerLimits;

namespace {

// The server and sender sit on separate loopback addresses, and nothing ever listens on kNobodyIp,
// so probes to it always fail.
const QString kServerIp = QStringLiteral("127.0.0.2");
const QString kSenderIp = QStringLiteral("127.0.0.3");
const QString kNobodyIp = QStringLiteral("127.0.0.5");

class SpeedometerNet : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every sender accepts the shipped server certificate.
    static void SetUpTestSuite() { installShippedClientPolicy(); }

    // Starts a server on the instance and waits until it listens.
    static bool hostAndWait(SpeedInstance& instance)
    {
        // Compares against the count before the call, so a second host() on the same instance is
        // also detected.
        const auto before = instance.listening.size();
        instance.host();
        return waitUntil([&] { return instance.listening.size() > before; });
    }

    // The answer as milliseconds, or -1 when it is not a number.
    static qint64 milliseconds(const QByteArray& answer)
    {
        const auto estimate = SpeedEstimate::fromAnswer(answer);
        return estimate ? estimate->probeMilliseconds : -1;
    }
};

} // namespace

TEST_F(SpeedometerNet, ProbeIsAnsweredWithItsMillisecondsInTenMillisecondSteps)
{
    SpeedInstance server(kServerIp);
    // Standard output is captured around the start so the printed status line can be checked.
    testing::internal::CaptureStdout();
    const bool bound = hostAndWait(server);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bound) << server.logText().toStdString();
    // The server binds only its instance's pinned address.
    EXPECT_EQ(server.listening, QStringList{"127.0.0.2:9092"});
    EXPECT_NE(printed.find("SPEEDOMETER SERVER: OK\n"), std::string::npos) << printed;

    SpeedInstance sender(kSenderIp);
    const QByteArray answer = sender.probeAndWait(kServerIp);
    const qint64 ms = milliseconds(answer);
    EXPECT_GE(ms, 0) << answer.toStdString();
    // A remainder of 0 modulo 10 shows the figure was rounded to 10 ms steps.
    EXPECT_EQ(ms % 10, 0) << answer.toStdString();
    // The sender's probe file stays in its data folder at full size.
    EXPECT_EQ(QFileInfo(sender.dir.file("pl.ovra")).size(), ProbeFile::kSize);  // kept for later probes
    EXPECT_EQ(sender.logEntries(Speedometer::kSendLogSource), 0) << sender.logText().toStdString();
    EXPECT_EQ(server.logEntries(Speedometer::kHostLogSource), 0) << server.logText().toStdString();
}

// The counter runs from the request's head to the end of its body: a sender that holds back
// part of the body for a while is answered with at least that while.
TEST_F(SpeedometerNet, TimeTheBodyTakesIsCounted)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));

    TlsPeer peer(kServerIp, Speedometer::kPort);
    ASSERT_TRUE(waitUntil([&] { return peer.encrypted || peer.closed; }));
    ASSERT_TRUE(peer.encrypted);
    constexpr qint64 kBody = 2'000'000;
    constexpr qint64 kHoldMs = 300;
    // The head announces 2,000,000 bytes, but only 1,000,000 are sent now; the other 1,000,000
    // follow after a 300 ms hold.
    peer.send("POST / HTTP/1.1\r\nHost: 127.0.0.2:9092\r\nContent-Length: " + QByteArray::number(kBody) + "\r\n\r\n");
    peer.send(QByteArray(kBody / 2, '\0'));
    QElapsedTimer held;
    held.start();
    // Waiting for allWritten first starts the hold only after the first half has left the socket.
    ASSERT_TRUE(waitUntil([&] { return peer.allWritten(); }));
    waitUntil([&] { return held.elapsed() >= kHoldMs; });
    peer.send(QByteArray(kBody / 2, '\0'));

    // A header terminator with more text after it means the answer's body has started to arrive.
    ASSERT_TRUE(waitUntil([&] { return peer.received.contains("\r\n\r\n") && !peer.received.endsWith("\r\n\r\n"); }))
        << peer.received.toStdString();
    EXPECT_TRUE(peer.received.startsWith("HTTP/1.1 200")) << peer.received.toStdString();
    const QByteArray body = peer.received.mid(peer.received.indexOf("\r\n\r\n") + 4);
    const qint64 ms = milliseconds(body);
    // The hold must show in the answer; the exact figure depends on scheduling and 10 ms steps.
    EXPECT_GE(ms, kHoldMs / 2) << body.toStdString();
    EXPECT_EQ(ms % 10, 0) << body.toStdString();
}

TEST_F(SpeedometerNet, SecondServerBindsTheSamePortWhileTheFirstRuns)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));
    // A second host() on the same address and port succeeds while the first server still runs.
    ASSERT_TRUE(hostAndWait(server)) << server.logText().toStdString();
    EXPECT_EQ(server.listening, (QStringList{"127.0.0.2:9092", "127.0.0.2:9092"}));
    EXPECT_EQ(server.speedometer->runningServers(), 2);
    EXPECT_EQ(server.logEntries(Speedometer::kHostLogSource), 0) << server.logText().toStdString();

    // Connections are spread over both; every probe is answered whichever server takes it.
    SpeedInstance sender(kSenderIp);
    // Four separate probes, each of which can be taken by either server.
    for (int i = 0; i < 4; ++i) {
        const QByteArray answer = sender.probeAndWait(kServerIp);
        EXPECT_GE(milliseconds(answer), 0) << i << ": " << answer.toStdString();
    }
    EXPECT_EQ(sender.logEntries(Speedometer::kSendLogSource), 0) << sender.logText().toStdString();
}

TEST_F(SpeedometerNet, ConcurrentProbesAreAllAnswered)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));
    SpeedInstance sender(kSenderIp);
    QList<std::shared_ptr<std::optional<QByteArray>>> answers;
    // All three probes start before any answer is awaited, so they overlap on the server.
    for (int i = 0; i < 3; ++i)
        answers.append(sender.probe(kServerIp));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a->has_value(); });
    }, std::chrono::seconds(60)));
    for (const auto& answer : answers) {
        const qint64 ms = milliseconds(**answer);
        EXPECT_GE(ms, 0) << (*answer)->toStdString();
        EXPECT_EQ(ms % 10, 0);
    }
}

TEST_F(SpeedometerNet, UnreachablePeerGivesAnEmptyAnswerAndOneLogEntry)
{
    SpeedInstance sender(kSenderIp);
    const QByteArray answer = sender.probeAndWait(kNobodyIp);
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(sender.logEntries(Speedometer::kSendLogSource), 1) << sender.logText().toStdString();
    // The log entry names the address and port that could not be reached.
    EXPECT_TRUE(sender.logText().contains("127.0.0.5:9092")) << sender.logText().toStdString();
}

TEST_F(SpeedometerNet, PortTakenByAnUnsharedListenerIsAHostFailure)
{
    QTcpServer blocker;
    // A plain QTcpServer bound first, without port sharing, makes the speed server's bind fail.
    ASSERT_TRUE(blocker.listen(QHostAddress(kServerIp), Speedometer::kPort)) << blocker.errorString().toStdString();

    SpeedInstance server(kServerIp);
    server.host();
    // hostsDone reaching 1 without any listening entry means host() ended in failure.
    ASSERT_TRUE(waitUntil([&] { return server.hostsDone == 1; }));
    EXPECT_TRUE(server.listening.isEmpty());
    EXPECT_EQ(server.speedometer->runningServers(), 0);
    EXPECT_EQ(server.logEntries(Speedometer::kHostLogSource), 1) << server.logText().toStdString();
    EXPECT_TRUE(server.logText().contains("127.0.0.2:9092")) << server.logText().toStdString();
}

TEST_F(SpeedometerNet, MissingTlsMaterialIsAHostFailure)
{
    TempDataDir noAssets;
    SpeedInstance server(kServerIp, {}, noAssets.path());
    server.host();
    ASSERT_TRUE(waitUntil([&] { return server.hostsDone == 1; }));
    EXPECT_TRUE(server.listening.isEmpty());
    EXPECT_EQ(server.logEntries(Speedometer::kHostLogSource), 1) << server.logText().toStdString();
    // The TLS passphrase must not appear in the failure log.
    EXPECT_FALSE(server.logText().contains(app::DeploymentConfig::loadFromAssets().tls.passphrase));

    // Nothing listens: a probe fails like any unreachable peer.
    EXPECT_TRUE(server.probeAndWait(kServerIp).isEmpty());
}

// The speed server is one of the listeners a restart leaves running beside the new ones.
TEST_F(SpeedometerNet, KillStreamLeavesTheServerRunning)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));
    // After the kill stream fires and pending events are processed, the single server must still
    // run and answer probes.
    killStream().add(true);
    drainEvents();
    EXPECT_EQ(server.speedometer->runningServers(), 1);
    EXPECT_GE(milliseconds(server.probeAndWait(kServerIp)), 0);
}

TEST_F(SpeedometerNet, StopEndsHostAndFreesThePort)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));
    ASSERT_TRUE(hostAndWait(server));
    // The connection stays open without sending anything.
    TlsPeer idle(kServerIp, Speedometer::kPort);  // an open connection does not hold the stop up
    ASSERT_TRUE(waitUntil([&] { return idle.encrypted; }));

    // stop() drops the running count at once; both host() tasks then finish, the idle peer is
    // closed, and the port becomes free for an unshared listener.
    server.speedometer->stop();
    EXPECT_EQ(server.speedometer->runningServers(), 0);
    EXPECT_TRUE(waitUntil([&] { return server.hostsDone == 2; }));
    EXPECT_TRUE(waitUntil([&] { return idle.closed; }));

    QTcpServer unshared;
    EXPECT_TRUE(unshared.listen(QHostAddress(kServerIp), Speedometer::kPort)) << unshared.errorString().toStdString();
}

// A peer that stops sending mid-body, one that sends garbage and one that never starts TLS
// must not keep other senders from being measured.
TEST_F(SpeedometerNet, HostilePeersDoNotHoldTheServer)
{
    SpeedometerLimits limits;
    // With a 1 s measurement cap, the stalled request is ended long before the sender's 15 s wait
    // runs out.
    limits.maxMeasurement = std::chrono::milliseconds(1'000);
    SpeedInstance server(kServerIp, limits);
    ASSERT_TRUE(hostAndWait(server));

    TlsPeer stalled(kServerIp, Speedometer::kPort);
    ASSERT_TRUE(waitUntil([&] { return stalled.encrypted; }));
    // The stalled peer announces 5,000,000 bytes but sends only 100,000, then stops.
    stalled.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n" + QByteArray(100'000, '\0'));
    ASSERT_TRUE(waitUntil([&] { return stalled.allWritten(); }));

    TlsPeer garbage(kServerIp, Speedometer::kPort);
    ASSERT_TRUE(waitUntil([&] { return garbage.encrypted; }));
    garbage.send(QByteArray("\x01\x02 not http\r\n\r\n") + QByteArray(20'000, 'A'));

    // A plaintext request sent to the TLS port.
    QTcpSocket plain;
    plain.connectToHost(QHostAddress(kServerIp), Speedometer::kPort);
    plain.write("GET / HTTP/1.1\r\n\r\n");

    // Well within the 30 s stall time-out that alone would end the stalled request.
    SpeedInstance sender(kSenderIp);
    const QByteArray answer = sender.probeAndWait(kServerIp, std::chrono::seconds(15));
    EXPECT_GE(milliseconds(answer), 0) << answer.toStdString();
    EXPECT_TRUE(waitUntil([&] { return stalled.closed; }));
    EXPECT_TRUE(waitUntil([&] { return garbage.closed; }));
    // The stalled peer must be closed without receiving a 200 answer.
    EXPECT_FALSE(stalled.received.startsWith("HTTP/1.1 200")) << stalled.received.toStdString();
}

// Eighty idle TLS connections from one host used to take every slot for good: other senders'
// probes then waited until they timed out.
TEST_F(SpeedometerNet, IdleConnectionsFromOneHostDoNotTakeEverySlot)
{
    SpeedInstance server(kServerIp);
    ASSERT_TRUE(hostAndWait(server));
    std::vector<std::unique_ptr<TlsPeer>> idle;
    // 80 connections from one address, each of which either completes TLS or is closed.
    for (int i = 0; i < 80; ++i)
        idle.push_back(std::make_unique<TlsPeer>(kServerIp, Speedometer::kPort));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto& p) { return p->encrypted || p->closed; });
    }));
    const auto held = std::count_if(idle.begin(), idle.end(), [](const auto& p) { return !p->closed; });
    // Connections beyond the per-address cap must be closed, leaving slots free for another
    // sender.
    EXPECT_LE(held, SpeedometerLimits{}.http.maxConnectionsPerAddress);

    SpeedInstance sender(kSenderIp);
    const QByteArray answer = sender.probeAndWait(kServerIp, std::chrono::seconds(15));
    EXPECT_GE(milliseconds(answer), 0) << answer.toStdString();
}

TEST_F(SpeedometerNet, OversizedBodyIsRefused)
{
    SpeedometerLimits limits;
    // The sender's probe is expected to exceed this 1,000,000-byte cap. The server then refuses it
    // with 413, which the sender logs once while returning an empty answer.
    limits.maxBodyBytes = 1'000'000;
    SpeedInstance server(kServerIp, limits);
    ASSERT_TRUE(hostAndWait(server));

    SpeedInstance sender(kSenderIp);
    EXPECT_TRUE(sender.probeAndWait(kServerIp).isEmpty());
    EXPECT_EQ(sender.logEntries(Speedometer::kSendLogSource), 1) << sender.logText().toStdString();
    EXPECT_TRUE(sender.logText().contains("413")) << sender.logText().toStdString();
}
