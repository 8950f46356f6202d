#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "core/file_transfer/progress_service.h"
#include "core/file_transfer/receiver_batch.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/receiving_provider.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/resource.h>

using namespace ovra;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One receiving device on a simulated platform with its own data folder.
struct Receiver {
    test::TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
    ReceivingProvider receiving;
    QStringList toasts;
    QStringList endedFor;
    std::unique_ptr<ReceiverBatch> batch;

    explicit Receiver(PlatformKind kind = PlatformKind::Linux)
    {
        auto simulated = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = simulated.get();
        context = AppContext::open({}, std::move(simulated));
        QDir().mkpath(storage());
        QDir().mkpath(dir.file("tmp/files"));
        batch = std::make_unique<ReceiverBatch>(
            *context, receiving,
            ReceiverHooks{[this](const QString& t) { toasts << t; },
                          [this](const QString& a) { endedFor << a; }},
            ReceiverBatch::Directories{dir.file("tmp"), storage()});
    }
    QString storage() const { return dir.file("store"); }

    // Sends one whole file through begin/chunks/finish; returns the answer or "ERROR: why".
    QString receive(const QString& header, const QByteArray& body, int chunk = 4)
    {
        QString error;
        if (!batch->beginFile(header, "127.0.0.2", &error))
            return "ERROR: " + error;
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            if (!batch->writeChunk(body.constData() + at, std::min<qsizetype>(chunk, body.size() - at), &error))
                return "ERROR: " + error;
        }
        const auto answer = batch->finishFile(&error);
        return answer ? *answer : "ERROR: " + error;
    }
};

} // namespace

TEST(ReceiverBatch, BatchOfThreeIsAnsweredOkOkFinishedAndRecorded)
{
    Receiver r;
    EXPECT_EQ(r.receive("a.txt | 9 | 3 | 3 | idA", "aaa"), "OK");
    EXPECT_EQ(r.receiving.currentFile(), QStringLiteral("a.txt")); // the batch is still running
    EXPECT_EQ(r.receive("Ünï cödé.TXT | 9 | 3 | 3 | idB", "bbb"), "OK");
    EXPECT_EQ(r.receive("c.bin | 9 | 3 | 3 | idC", "ccc"), "FINISHED");

    EXPECT_EQ(readAll(r.storage() + "/a.txt"), "aaa");
    EXPECT_EQ(readAll(r.storage() + "/Ünï cödé.TXT"), "bbb");
    EXPECT_FALSE(r.receiving.currentFile().has_value());
    EXPECT_FALSE(r.batch->batchInProgress());
    EXPECT_EQ(r.toasts, QStringList{"Received 3 files!"});
    EXPECT_EQ(r.endedFor, QStringList{"127.0.0.2"});

    const auto history = r.context->log().getTransferHistory();
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].name, "c.bin");
    EXPECT_EQ(history[0].path, r.storage() + "/c.bin");
    EXPECT_EQ(readAll(r.context->log().analyticsPath()), R"({"txt":2,"bin":1,"bytes":9,"files":3})");
    // Nothing but the stored files is left in the folder.
    EXPECT_EQ(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A batch's history and analytics are written together, not per file; they must still reach the
// disk shortly after each file and completely before the batch's last answer.
TEST(ReceiverBatch, BatchTelemetryReachesTheDiskSoonAfterEachFileAndByTheLastAnswer)
{
    Receiver r;
    const QString history = r.context->log().historyPath();
    ASSERT_EQ(r.receive("a.txt | 6 | 2 | 3 | idA", "aaa"), "OK");
    EXPECT_TRUE(test::waitUntil([&] { return readAll(history).contains("idA"); }));
    ASSERT_EQ(r.receive("b.txt | 6 | 2 | 3 | idB", "bbb"), "FINISHED");
    EXPECT_TRUE(readAll(history).contains("idB"));
    EXPECT_EQ(readAll(r.context->log().analyticsPath()), R"({"txt":2,"bytes":6,"files":2})");

    // A batch that breaks off keeps the records of the files it delivered.
    ASSERT_EQ(r.receive("c.txt | 6 | 2 | 3 | idC", "ccc"), "OK");
    QString error;
    ASSERT_TRUE(r.batch->beginFile("d.txt | 6 | 2 | 3 | idD", "127.0.0.2", &error));
    r.batch->failRequest("the peer left");
    EXPECT_TRUE(readAll(history).contains("idC"));
    EXPECT_FALSE(readAll(history).contains("idD"));
}

TEST(ReceiverBatch, SingleFileBatchUsesPluralToastOnDesktop)
{
    Receiver r;
    EXPECT_EQ(r.receive("a.txt | 3 | 1 | 3", "aaa"), "FINISHED");
    EXPECT_EQ(r.toasts, QStringList{"Received 1 files!"});
}

TEST(ReceiverBatch, ExistingNamesAreKeptOrReplacedByTheOverwriteSetting)
{
    Receiver r;
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "old"), "FINISHED");
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "new"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/photo.jpg"), "old");
    const QStringList renamed = QDir(r.storage()).entryList({"photo_??????.jpg"});
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(readAll(r.storage() + "/" + renamed[0]), "new");

    r.context->settings().set(settings::Overwrite, true);
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "3rd"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/photo.jpg"), "3rd");
}

TEST(ReceiverBatch, SenderPathsNeverLeaveTheTargetFolder)
{
    Receiver r;
    EXPECT_EQ(r.receive("../../notes.txt | 3 | 2 | 3", "abc"), "OK");
    EXPECT_EQ(r.receive("C:\\Users\\me\\win.txt | 3 | 2 | 3", "abc"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/notes.txt"), "abc");
    EXPECT_EQ(readAll(r.storage() + "/win.txt"), "abc");
    for (const char* header : {"dir/.. | 3 | 1 | 3", "dir/ | 3 | 1 | 3", ". | 3 | 1 | 3"})
        EXPECT_TRUE(r.receive(header, "abc").startsWith("ERROR")) << header;
}

TEST(ReceiverBatch, FailedBodyLeavesNoFileEndsBatchAndIsLogged)
{
    Receiver r;
    ASSERT_EQ(r.receive("first.txt | 6 | 2 | 3", "abc"), "OK");
    QString error;
    ASSERT_TRUE(r.batch->beginFile("broken.txt | 6 | 2 | 3", "127.0.0.2", &error));
    ASSERT_TRUE(r.batch->writeChunk("a", 1, &error));
    r.batch->failRequest("The sender disconnected.");

    EXPECT_FALSE(QFile::exists(r.storage() + "/broken.txt"));
    EXPECT_EQ(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden), QStringList{"first.txt"});
    EXPECT_FALSE(r.receiving.currentFile().has_value());
    EXPECT_FALSE(r.batch->batchInProgress());
    EXPECT_EQ(r.endedFor, QStringList{"127.0.0.2"});
    EXPECT_TRUE(readAll(r.context->log().logPath()).endsWith("]: FILE_TRANSFER_HOST: The sender disconnected."));

    // The next batch starts afresh.
    EXPECT_EQ(r.receive("again.txt | 3 | 1 | 3", "abc"), "FINISHED");
}

TEST(ReceiverBatch, MalformedHeadersAreRefusedBeforeAnythingIsWritten)
{
    Receiver r;
    for (const char* header : {"", "a.txt | 1 | 1", "a.txt | x | 1 | 1", "a.txt | 1 | 0 | 1"}) {
        QString error;
        EXPECT_FALSE(r.batch->beginFile(header, "127.0.0.2", &error)) << header;
        EXPECT_FALSE(error.isEmpty());
        r.batch->failRequest(error);
    }
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReceiverBatch, AbandonedBatchEndsAfterItsTimeout)
{
    Receiver r;
    r.batch->setAbandonedBatchTimeout(50);
    ASSERT_EQ(r.receive("a.txt | 6 | 2 | 3", "abc"), "OK");
    EXPECT_TRUE(r.receiving.currentFile().has_value());
    EXPECT_TRUE(test::waitUntil([&] { return !r.batch->batchInProgress(); }));
    EXPECT_FALSE(r.receiving.currentFile().has_value());
    EXPECT_EQ(r.endedFor, QStringList{"127.0.0.2"});
}

TEST(ReceiverBatch, PhonePicturesGoToTheGalleryUntilAnotherKindArrives)
{
    Receiver r(PlatformKind::Android);
    ASSERT_EQ(r.receive("IMG_1.JPG | 6 | 2 | 3", "abc"), "OK");
    ASSERT_EQ(r.receive("clip.mp4 | 6 | 2 | 3", "abc"), "FINISHED");
    EXPECT_EQ(readAll(r.dir.file("tmp/files/IMG_1.JPG")), "abc");
    EXPECT_EQ(r.platform->calls().filter("Gallery").size(), 2);
    ASSERT_EQ(r.receive("notes.txt | 3 | 1 | 3", "abc"), "FINISHED");
    ASSERT_EQ(r.receive("IMG_2.jpg | 3 | 1 | 3", "abc"), "FINISHED");
    EXPECT_EQ(r.toasts, (QStringList{"Files saved to the gallery!", "Received 1 files!",
                                      "Received 1 files!"}));
}

TEST(ReceiverBatch, SpeedIsRecordedOnlyForFilesAboveTenMillionBytes)
{
    for (const auto& [size, expected] : {std::pair<qint64, const char*>{10'000'000, nullptr},
                                         {10'000'001, "5.000 MB/s"}}) {
        Receiver r;
        r.batch->setElapsedOverride([] { return 2000; });
        const QByteArray body(size, 'x');
        const QString header = QString("big.bin | %1 | 1 | %1").arg(size);
        ASSERT_EQ(r.receive(header, body, 1 << 20), "FINISHED");
        const QByteArray analytics = readAll(r.context->log().analyticsPath());
        if (expected)
            EXPECT_TRUE(analytics.contains(expected)) << analytics.toStdString();
        else
            EXPECT_FALSE(analytics.contains("speeds")) << analytics.toStdString();
    }
}

TEST(ReceiverBatch, ProgressIsPublishedPerChunkAndNotForEmptyFiles)
{
    Receiver r;
    QObject listener;
    std::vector<double> fractions;
    auto subscription = ProgressService::progressStream().subscribe(
        &listener, [&](double f) { fractions.push_back(f); });

    ASSERT_EQ(r.receive("empty.txt | 0 | 2 | 0", ""), "OK");
    EXPECT_TRUE(QFile::exists(r.storage() + "/empty.txt"));
    // A header size smaller than the body gives fractions above 1.
    ASSERT_EQ(r.receive("short.txt | 8 | 2 | 4", "abcdefgh", 4), "FINISHED");
    test::drainEvents();
    EXPECT_EQ(fractions, (std::vector<double>{1.0, 2.0}));
}

// A disk that refuses a write (here a file-size limit) fails the file with the system's reason;
// failing the request leaves nothing under the final or the temporary name.
TEST(ReceiverBatch, DiskWriteFailureFailsTheFileAndLeavesNothing)
{
    Receiver r;
    QString error;
    ASSERT_TRUE(r.batch->beginFile("big.bin | 400000 | 1 | 400000 | idX", "127.0.0.2", &error));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{64 * 1024, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i)
        failed = !r.batch->writeChunk(QByteArray(100'000, 'x'), &error);
    if (!failed)
        failed = !r.batch->finishFile(&error).has_value();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(failed);
    EXPECT_TRUE(error.startsWith("Cannot write ") && error.contains("big.bin")) << error.toStdString();
    r.batch->failRequest(error);
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(r.batch->batchInProgress());
}
