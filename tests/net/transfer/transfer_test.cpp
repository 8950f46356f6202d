#include <gtest/gtest.h>

#include "core/file_transfer/file_sender.h"
#include "core/file_transfer/file_transfer_server.h"
#include "core/global_state/globals.h"
#include "core/http/http_client.h"
#include "core/http/pinned_client_options.h"
#include "instance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <cerrno>
#include <thread>

#include <unistd.h>

using namespace ovra;
using test::Instance;

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    // The marker stands in for a hex digest, so a missing received file never matches a real one.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

OvraFile makeFile(const Instance& owner, const QString& name, qint64 size, const QString& id)
{
    const QString path = owner.dir.file(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // One 1 MiB pattern block is written whole, or cut short at the end. Byte i is (i*31 + size) &
    // 0xff, so for size 12345 the first byte is 57, and files of different sizes differ. Size 0
    // writes nothing.
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + size) & 0xff);
    for (qint64 left = size; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    return {name, id, path};
}

// A receiver on 127.0.0.3 with a hand-kept set of granted addresses.
struct Receiver {
    // Members the server's lambdas use are declared first, so they exist before the server is
    // built. The first hook records toasts, the second removes an address from granted, and the
    // predicate answers whether an address may send.
    Instance instance{"127.0.0.3", "Receiver"};
    QSet<QString> granted;
    QStringList toasts;
    FileTransferServer server{*instance.context, instance.providers.receiving,
                              instance.providers.appState,
                              FileTransferServer::Wiring{
                                  ReceiverHooks{[this](const QString& t) { toasts << t; },
                                                [this](const QString& a) { granted.remove(a); }},
                                  [this](const QString& a) { return granted.contains(a); }}};

    // The receiver starts listening with the instance's server TLS context, and the test fails
    // here if the port cannot be taken.
    Receiver() { EXPECT_TRUE(server.start(instance.tls->serverContext()).ok()); }
};

struct Sent {
    QStringList answers;
    bool finished = false;
};

Sent send(Instance& from, const QList<OvraFile>& files, const QString& ip = "127.0.0.3")
{
    Sent sent;
    FileSender sender(from.context->log());
    QObject::connect(&sender, &FileSender::answered, [&](const QString& a) { sent.answers << a; });
    QObject::connect(&sender, &FileSender::finished, [&] { sent.finished = true; });
    sender.sendFiles(files, ip);
    // The long timeout leaves room for the 64 MiB file in the batch test.
    EXPECT_TRUE(test::waitUntil([&] { return sent.finished; }, std::chrono::seconds(120)));
    return sent;
}

} // namespace

TEST(Transfer, BatchArrivesByteIdenticalOverTls)
{
    Receiver receiver;
    Instance sender("127.0.0.2", "Sender");
    receiver.granted.insert("127.0.0.1"); // loopback peers connect from 127.0.0.1
    const QList<OvraFile> files = {makeFile(sender, "empty.txt", 0, "id0001"),
                                   makeFile(sender, "Ünïcødé 名前.bin", 12345, "id0002"),
                                   makeFile(sender, "big.bin", 64 << 20, "id0003")};

    const Sent sent = send(sender, files);
    // There is one answer per request: OK after each file but the last, and FINISHED for the last.
    EXPECT_EQ(sent.answers, (QStringList{"OK", "OK", "FINISHED"}));
    for (const auto& file : files)
        EXPECT_EQ(digest(receiver.instance.receivedFolder() + "/" + file.name), digest(file.path))
            << file.name.toStdString();
    EXPECT_EQ(receiver.toasts, QStringList{"Received 3 files!"});
    EXPECT_TRUE(receiver.granted.isEmpty()); // the finished batch took its grant with it
    // The history holds one entry per file, the empty one included.
    EXPECT_EQ(receiver.instance.context->log().getTransferHistory().value().size(), 3);
}

TEST(Transfer, UngrantedSenderIsRefusedAndNothingIsStored)
{
    Receiver receiver;
    Instance sender("127.0.0.2", "Sender");
    const Sent sent = send(sender, {makeFile(sender, "a.txt", 10, "idA")});
    EXPECT_EQ(sent.answers, QStringList{""}); // 403 carries no body
    EXPECT_TRUE(QDir(receiver.instance.receivedFolder()).isEmpty());
}

TEST(Transfer, MissingFileEndsTheBatchWithErrorAndALogEntry)
{
    Receiver receiver;
    Instance sender("127.0.0.2", "Sender");
    receiver.granted.insert("127.0.0.1");
    auto first = makeFile(sender, "a.txt", 10, "idA");
    auto second = makeFile(sender, "b.txt", 10, "idB");
    auto third = makeFile(sender, "c.txt", 10, "idC");
    FileSender fileSender(sender.context->log());
    Sent sent;
    QObject::connect(&fileSender, &FileSender::answered, [&](const QString& a) {
        sent.answers << a;
        // This runs on each answer, so b.txt is already gone after the first, and later removals
        // do nothing.
        QFile::remove(second.path); // deleted after selection, before its turn
    });
    QObject::connect(&fileSender, &FileSender::finished, [&] { sent.finished = true; });
    fileSender.sendFiles({first, second, third}, "127.0.0.3");
    ASSERT_TRUE(test::waitUntil([&] { return sent.finished; }));
    // The batch stops at the missing file. c.txt gets no answer and is not stored, and the log
    // holds one send-failure line.
    EXPECT_EQ(sent.answers, (QStringList{"OK", "ERROR"}));
    QFile log(sender.context->log().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("FILE_TRANSFER_SEND"), 1);
    EXPECT_FALSE(QFile::exists(receiver.instance.receivedFolder() + "/c.txt"));
}

// The file after the one in flight is read ahead; one changed before its own turn goes out as it
// is then, like one read at its turn.
TEST(Transfer, FileChangedAfterItWasReadAheadGoesOutAsItIsAtItsTurn)
{
    // grown changes the size from 10 to 30 bytes. same size, rewritten keeps 10 bytes and moves
    // the modification time 5 s ahead, so only the time shows the change.
    struct Case {
        const char* name;
        QByteArray replacement;
        bool newerTime;
    } cases[] = {{"grown", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", false}, {"same size, rewritten", "BBBBBBBBBB", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Receiver receiver;
        Instance sender("127.0.0.2", "Sender");
        receiver.granted.insert("127.0.0.1");
        const QList<OvraFile> files = {makeFile(sender, "a.txt", 10, "idA"), makeFile(sender, "b.txt", 10, "idB"),
                                       makeFile(sender, "c.txt", 10, "idC")};
        FileSender fileSender(sender.context->log());
        Sent sent;
        QObject::connect(&fileSender, &FileSender::answered, [&](const QString& a, int index) {
            sent.answers << a;
            // The rewrite happens only after the first file is answered, while b.txt may already
            // have been read ahead.
            if (index != 0)
                return;
            QFile b(files[1].path);
            ASSERT_TRUE(b.open(QIODevice::WriteOnly | QIODevice::Truncate));
            b.write(c.replacement);
            if (c.newerTime)
                b.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        });
        QObject::connect(&fileSender, &FileSender::finished, [&] { sent.finished = true; });
        fileSender.sendFiles(files, "127.0.0.3", 30);
        ASSERT_TRUE(test::waitUntil([&] { return sent.finished; }));
        EXPECT_EQ(sent.answers, (QStringList{"OK", "OK", "FINISHED"}));
        QFile received(receiver.instance.receivedFolder() + "/b.txt");
        ASSERT_TRUE(received.open(QIODevice::ReadOnly));
        // The receiver must hold the replacement, not the bytes read earlier.
        EXPECT_EQ(received.readAll(), c.replacement);
    }
}

TEST(Transfer, UnreachablePeerGivesError)
{
    Instance sender("127.0.0.2", "Sender");
    const Sent sent = send(sender, {makeFile(sender, "a.txt", 10, "idA")}, "127.0.0.9");
    EXPECT_EQ(sent.answers, QStringList{"ERROR"});
}

// Regression: a granted request without the "header" header used to stop the receiver for good.
TEST(Transfer, RequestWithoutHeaderIsLoggedAndTheServerKeepsServing)
{
    Receiver receiver;
    Instance sender("127.0.0.2", "Sender");
    receiver.granted.insert("127.0.0.1");
    {
        // A pinned client sends a request with no headers at all, and it is scoped so it closes
        // before the real batch.
        http::HttpClient raw("127.0.0.3", FileTransferServer::port, http::pinnedClientOptions());
        auto* reply = raw.send(http::HttpRequest{}, QByteArray("body"));
        ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
        EXPECT_NE(reply->error(), http::HttpError::None);
    }
    QFile log(receiver.instance.context->log().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FILE_TRANSFER_HOST: The request carries no \"header\""));
    // The failed request leaves no file open on the receiving side.
    EXPECT_FALSE(receiver.instance.providers.receiving.currentFile().has_value());

    // The address is granted again so the follow-up batch is not refused, whatever the first
    // request did to the set. A single file answers FINISHED.
    receiver.granted.insert("127.0.0.1");
    EXPECT_EQ(send(sender, {makeFile(sender, "a.txt", 10, "idA")}).answers, QStringList{"FINISHED"});
}

TEST(Transfer, KillStreamClosesTheServerAndFreesThePort)
{
    auto receiver = std::make_unique<Receiver>();
    // The old receiver object is still alive, so the port must be freed by the server closing, not
    // by destruction.
    killStream().add(true);
    ASSERT_TRUE(test::waitUntil([&] { return !receiver->server.isListening(); }));
    Receiver again; // binds 127.0.0.3:9091 anew
    EXPECT_TRUE(again.server.isListening());
}

// A disk slower than the network: the receiver stops reading the socket while the writer's queue
// is full and goes on once it drained, so memory stays bounded, the main loop keeps running, and
// every byte arrives in order.
TEST(Transfer, SlowDiskHoldsTheSenderBackAndTheFileArrivesWhole)
{
    Receiver receiver;
    Instance sender("127.0.0.2", "Sender");
    receiver.granted.insert("127.0.0.1");
    DiskWriter& disk = receiver.server.batch()->diskWriter();
    // About 40 MB/s: far below loopback TLS.
    disk.setWriteFunction([](int fd, const char* data, qint64 size) {
        // Each call sleeps size/40 µs, so a 1 MiB write takes about 26 ms. It returns 0 on a full
        // write and errno otherwise.
        std::this_thread::sleep_for(std::chrono::microseconds(size / 40));
        return ::write(fd, data, size_t(size)) == size ? 0 : errno;
    });
    qint64 largestBacklog = 0;
    int ticks = 0;
    QTimer probe;
    // The timer samples the writer's backlog every 5 ms, and each tick also shows the main loop
    // was free to run.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++ticks;
        largestBacklog = std::max(largestBacklog, disk.backlog());
    });
    probe.start(5);

    const OvraFile file = makeFile(sender, "slow.bin", 24 << 20, "idS");
    EXPECT_EQ(send(sender, {file}).answers, QStringList{"FINISHED"});
    probe.stop();
    EXPECT_EQ(digest(receiver.instance.receivedFolder() + "/slow.bin"), digest(file.path));
    // The queue filled up (so the pause was exercised) but never beyond one socket read past full.
    EXPECT_GE(largestBacklog, DiskWriter::maxBacklog / 2);
    EXPECT_LE(largestBacklog, DiskWriter::maxBacklog + (1 << 20));
    EXPECT_GT(ticks, 20);  // ~0.6 s of transfer at 5 ms: the loop was never held up for long
}
