/*
 * Tests ReceiverBatch, which takes each file of a batch through beginFile (header plus sender
 * address), writeChunk and finishFile. It writes the file through its DiskWriter to a temporary
 * part file, moves it to its final name, answers OK (or FINISHED for the batch's last file), and
 * records history and analytics in the context's log. The Receiver fixture builds a context on a
 * SimulatedPlatform inside a temporary folder and collects toasts and ended-batch peers through
 * ReceiverHooks. Failures go through failRequest, which must end the batch and leave no part file
 * behind.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "core/file_transfer/progress_service.h"
#include "core/file_transfer/receiver_batch.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/receiving_provider.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>


#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

using namespace ovra;

namespace {

// Yields "<missing>" for a file that cannot be opened, so a missing file fails comparisons with a
// readable value instead of matching empty content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One receiving device on a simulated platform with its own data folder.
struct Receiver {
    // Declared first, so it is constructed before and destroyed after the context and batch that
    // work inside its folder.
    test::TempDataDir dir;
    // A raw pointer taken before the owning unique_ptr is moved into AppContext::open, so tests
    // can reach the platform's recorded calls.
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
    ReceivingProvider receiving;
    QStringList toasts;
    QStringList endedFor;
    // Declared last, so it is destroyed first, before the context and provider it was given by
    // reference.
    std::unique_ptr<ReceiverBatch> batch;

    explicit Receiver(PlatformKind kind = PlatformKind::Linux)
    {
        auto simulated = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = simulated.get();
        context = AppContext::open({}, std::move(simulated));
        // "store" is the target folder; "tmp/files" is the phone picture folder under the
        // temporary directory passed to the batch.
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
        if (const auto begun = batch->beginFile(header, "127.0.0.2"); !begun)
            return "ERROR: " + begun.message;
        // Cuts the body into pieces of chunk bytes, the last one shorter: a 9-byte body with chunk
        // 4 goes as 4, 4 and 1. An empty body sends no chunk.
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            const auto written = batch->writeChunk(body.constData() + at, std::min<qsizetype>(chunk, body.size() - at));
            if (!written)
                return "ERROR: " + written.message;
        }
        const FileAnswer finished = finish();
        // A successful FileAnswer yields its text ("OK" or "FINISHED"); a failed one yields its
        // message with an "ERROR: " prefix.
        return finished ? finished.answer : "ERROR: " + finished.result.message;
    }

    // Finishes the current file and waits for its answer, which comes once the disk has it all.
    FileAnswer finish()
    {
        std::optional<FileAnswer> answer;
        batch->finishFile([&](const FileAnswer& a) { answer = a; });
        // waitUntil runs the event loop until the callback fires. If time runs out, an Interrupted
        // failure comes back, so the test fails on the answer instead of hanging.
        if (!test::waitUntil([&] { return answer.has_value(); }))
            return {{}, ReceiveResult::failure(ReceiveErrorKind::Interrupted, "no answer in time")};
        return *answer;
    }
};

} // namespace

TEST(ReceiverBatch, BatchOfThreeIsAnsweredOkOkFinishedAndRecorded)
{
    Receiver r;
    // Each header names a batch of 9 bytes in 3 files of 3 bytes, so the third file's answer is
    // FINISHED.
    EXPECT_EQ(r.receive("a.txt | 9 | 3 | 3 | idA", "aaa"), "OK");
    // After the first OK, currentFile still names a.txt while the batch waits for more.
    EXPECT_EQ(r.receiving.currentFile(), QStringLiteral("a.txt")); // the batch is still running
    EXPECT_EQ(r.receive("Ünï cödé.TXT | 9 | 3 | 3 | idB", "bbb"), "OK");
    EXPECT_EQ(r.receive("c.bin | 9 | 3 | 3 | idC", "ccc"), "FINISHED");

    EXPECT_EQ(readAll(r.storage() + "/a.txt"), "aaa");
    EXPECT_EQ(readAll(r.storage() + "/Ünï cödé.TXT"), "bbb");
    EXPECT_FALSE(r.receiving.currentFile().has_value());
    EXPECT_FALSE(r.batch->batchInProgress());
    EXPECT_EQ(r.toasts, QStringList{"Received 3 files!"});
    EXPECT_EQ(r.endedFor, QStringList{"127.0.0.2"});

    // The history comes newest first, so index 0 is c.bin with its full stored path.
    const auto history = r.context->log().getTransferHistory().value();
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].name, "c.bin");
    EXPECT_EQ(history[0].path, r.storage() + "/c.bin");
    // Extensions are counted in lower case, so .txt and .TXT add up to "txt":2; bytes 9 and files
    // 3 are the batch totals.
    EXPECT_EQ(readAll(r.context->log().analyticsPath()), R"({"txt":2,"bin":1,"bytes":9,"files":3})");
    // Nothing but the stored files is left in the folder.
    EXPECT_EQ(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// An answer goes out as soon as its file is in place, before the file's records, so the sender's
// next file is on its way meanwhile; the batch's last answer waits until every record is made.
TEST(ReceiverBatch, AnswersPrecedeTheirRecordsExceptTheLastWhichFollowsThemAll)
{
    Receiver r;
    QStringList events;
    // Connected with the batch as context object, so fileStored is handled on the event loop,
    // interleaved with the answers.
    QObject::connect(r.batch.get(), &ReceiverBatch::fileStored, r.batch.get(),
                     [&](const OvraFile& file) { events << "stored " + file.name; });
    bool recordedAtLastAnswer = false;
    const QString history = r.context->log().historyPath();
    for (const auto& [header, body] : {std::pair{"a.txt | 9 | 3 | 3 | idA", "aaa"},
                                       std::pair{"b.txt | 9 | 3 | 3 | idB", "bbb"},
                                       std::pair{"c.txt | 9 | 3 | 3 | idC", "ccc"}}) {
        ASSERT_TRUE(r.batch->beginFile(header, "127.0.0.2"));
        ASSERT_TRUE(r.batch->writeChunk(QByteArray(body)));
        bool answered = false;
        r.batch->finishFile([&](const FileAnswer& answer) {
            events << "answer " + answer.answer;
            answered = true;
            // Checked at the moment the last answer is given: history must already hold idC, and
            // fileStored for c.txt must already have fired.
            if (answer.answer == QLatin1String("FINISHED"))
                recordedAtLastAnswer = readAll(history).contains("idC") && events.contains("stored c.txt");
        });
        ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    }
    // For a and b the answer precedes fileStored; for c, fileStored comes first and FINISHED
    // closes the list.
    EXPECT_EQ(events, (QStringList{"answer OK", "stored a.txt", "answer OK", "stored b.txt", "stored c.txt",
                                   "answer FINISHED"}));
    EXPECT_TRUE(recordedAtLastAnswer);
}

// A batch's history and analytics are written together, not per file; they must still reach the
// disk shortly after each file and completely before the batch's last answer.
TEST(ReceiverBatch, BatchTelemetryReachesTheDiskSoonAfterEachFileAndByTheLastAnswer)
{
    Receiver r;
    const QString history = r.context->log().historyPath();
    ASSERT_EQ(r.receive("a.txt | 6 | 2 | 3 | idA", "aaa"), "OK");
    // Waited for rather than read at once, because the record is written after the OK answer has
    // gone out.
    EXPECT_TRUE(test::waitUntil([&] { return readAll(history).contains("idA"); }));
    ASSERT_EQ(r.receive("b.txt | 6 | 2 | 3 | idB", "bbb"), "FINISHED");
    EXPECT_TRUE(readAll(history).contains("idB"));
    // By the FINISHED answer the analytics totals for both files are on disk.
    EXPECT_EQ(readAll(r.context->log().analyticsPath()), R"({"txt":2,"bytes":6,"files":2})");

    // A batch that breaks off keeps the records of the files it delivered.
    ASSERT_EQ(r.receive("c.txt | 6 | 2 | 3 | idC", "ccc"), "OK");
    // d.txt is begun but fails before any body. c.txt's record, from the same broken batch, is on
    // disk as soon as failRequest returns, and d.txt has none.
    ASSERT_TRUE(r.batch->beginFile("d.txt | 6 | 2 | 3 | idD", "127.0.0.2"));
    r.batch->failRequest(ReceiveResult::failure(ReceiveErrorKind::Interrupted, "the peer left"));
    EXPECT_TRUE(readAll(history).contains("idC"));
    EXPECT_FALSE(readAll(history).contains("idD"));
}

TEST(ReceiverBatch, SingleFileBatchUsesPluralToastOnDesktop)
{
    Receiver r;
    // A four-field header gets a generated id, and the toast keeps the plural wording for a single
    // file.
    EXPECT_EQ(r.receive("a.txt | 3 | 1 | 3", "aaa"), "FINISHED");
    EXPECT_EQ(r.toasts, QStringList{"Received 1 files!"});
}

TEST(ReceiverBatch, ExistingNamesAreKeptOrReplacedByTheOverwriteSetting)
{
    Receiver r;
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "old"), "FINISHED");
    // The name is taken, so the second file is stored under a unique name made like
    // uniqueFileName's (photo_ + six characters + .jpg) and the first file stays untouched.
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "new"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/photo.jpg"), "old");
    const QStringList renamed = QDir(r.storage()).entryList({"photo_??????.jpg"});
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(readAll(r.storage() + "/" + renamed[0]), "new");

    // With Overwrite set, the existing photo.jpg is replaced in place.
    r.context->settings().set(settings::Overwrite, true);
    ASSERT_EQ(r.receive("photo.jpg | 3 | 1 | 3", "3rd"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/photo.jpg"), "3rd");
}

TEST(ReceiverBatch, SenderPathsNeverLeaveTheTargetFolder)
{
    Receiver r;
    // Directory parts from either separator style are dropped, so both files land directly in the
    // target folder.
    EXPECT_EQ(r.receive("../../notes.txt | 3 | 2 | 3", "abc"), "OK");
    EXPECT_EQ(r.receive("C:\\Users\\me\\win.txt | 3 | 2 | 3", "abc"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/notes.txt"), "abc");
    EXPECT_EQ(readAll(r.storage() + "/win.txt"), "abc");
    // These names reduce to "..", an empty name or ".", and each one is refused.
    for (const char* header : {"dir/.. | 3 | 1 | 3", "dir/ | 3 | 1 | 3", ". | 3 | 1 | 3"})
        EXPECT_TRUE(r.receive(header, "abc").startsWith("ERROR")) << header;
}

TEST(ReceiverBatch, FailedBodyLeavesNoFileEndsBatchAndIsLogged)
{
    Receiver r;
    // A batch of two files: the first arrives whole and the second breaks after one byte.
    ASSERT_EQ(r.receive("first.txt | 6 | 2 | 3", "abc"), "OK");
    ASSERT_TRUE(r.batch->beginFile("broken.txt | 6 | 2 | 3", "127.0.0.2"));
    ASSERT_TRUE(r.batch->writeChunk("a", 1));
    r.batch->failRequest(ReceiveResult::failure(ReceiveErrorKind::Interrupted, "The sender disconnected."));

    EXPECT_FALSE(QFile::exists(r.storage() + "/broken.txt"));
    EXPECT_EQ(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden), QStringList{"first.txt"});
    EXPECT_FALSE(r.receiving.currentFile().has_value());
    EXPECT_FALSE(r.batch->batchInProgress());
    EXPECT_EQ(r.endedFor, QStringList{"127.0.0.2"});
    // The failure is logged as a line ending "]: FILE_TRANSFER_HOST: " plus the message.
    EXPECT_TRUE(readAll(r.context->log().logPath()).endsWith("]: FILE_TRANSFER_HOST: The sender disconnected."));

    // The next batch starts afresh.
    EXPECT_EQ(r.receive("again.txt | 3 | 1 | 3", "abc"), "FINISHED");
}

TEST(ReceiverBatch, MalformedHeadersAreRefusedBeforeAnythingIsWritten)
{
    Receiver r;
    // A batch count of 0 fails as InvalidHeader, while a name that is only a directory fails as
    // InvalidName.
    const std::pair<const char*, ReceiveErrorKind> cases[] = {
        {"", ReceiveErrorKind::InvalidHeader},
        {"a.txt | 1 | 1", ReceiveErrorKind::InvalidHeader},
        {"a.txt | x | 1 | 1", ReceiveErrorKind::InvalidHeader},
        {"a.txt | 1 | 0 | 1", ReceiveErrorKind::InvalidHeader},
        {"dir/ | 1 | 1 | 1", ReceiveErrorKind::InvalidName},
    };
    for (const auto& [header, kind] : cases) {
        const ReceiveResult begun = r.batch->beginFile(header, "127.0.0.2");
        EXPECT_EQ(begun.kind, kind) << header;
        EXPECT_FALSE(begun.message.isEmpty());
        // failRequest after each refusal ends that attempt, so the next header starts a new batch.
        r.batch->failRequest(begun);
    }
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReceiverBatch, AbandonedBatchEndsAfterItsTimeout)
{
    Receiver r;
    // After the first of two files no second one arrives. When the short timeout passes, the batch
    // ends by itself, clears currentFile and calls the end hook for the peer.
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
    // A picture and a video in one batch both go through tmp/files to the gallery, which makes two
    // gallery calls and one gallery toast.
    ASSERT_EQ(r.receive("IMG_1.JPG | 6 | 2 | 3", "abc"), "OK");
    ASSERT_EQ(r.receive("clip.mp4 | 6 | 2 | 3", "abc"), "FINISHED");
    EXPECT_EQ(readAll(r.dir.file("tmp/files/IMG_1.JPG")), "abc");
    EXPECT_EQ(r.platform->calls().filter("Gallery").size(), 2);
    ASSERT_EQ(r.receive("notes.txt | 3 | 1 | 3", "abc"), "FINISHED");
    // After a batch that held a non-picture, a later single picture is announced with the
    // received-files toast, not the gallery one.
    ASSERT_EQ(r.receive("IMG_2.jpg | 3 | 1 | 3", "abc"), "FINISHED");
    EXPECT_EQ(r.toasts, (QStringList{"Files saved to the gallery!", "Received 1 files!",
                                      "Received 1 files!"}));
}

TEST(ReceiverBatch, SpeedIsRecordedOnlyForFilesAboveTenMillionBytes)
{
    for (const auto& [size, expected] : {std::pair<qint64, const char*>{10'000'000, nullptr},
                                         {10'000'001, "5.000 MB/s"}}) {
        Receiver r;
        // Elapsed time is fixed at 2000. Read as milliseconds, 10,000,001 bytes in 2 s is
        // 5.0000005 million bytes per second, shown as "5.000 MB/s". Exactly 10,000,000 bytes is
        // not above the threshold, so no "speeds" key appears.
        r.batch->setElapsedOverride([] { return 2000; });
        const QByteArray body(size, 'x');
        const QString header = QString("big.bin | %1 | 1 | %1").arg(size);
        // 1 MiB chunks keep the ten million bytes to about ten writeChunk calls.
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
    // The subscription object must stay alive for values to keep arriving.
    auto subscription = ProgressService::progressStream().subscribe(
        &listener, [&](double f) { fractions.push_back(f); });

    // Empty files still get stored and answered, but publish no fraction.
    ASSERT_EQ(r.receive("empty.txt | 0 | 2 | 0", ""), "OK");
    EXPECT_TRUE(QFile::exists(r.storage() + "/empty.txt"));
    // A header size smaller than the body gives fractions above 1.
    ASSERT_EQ(r.receive("short.txt | 8 | 2 | 4", "abcdefgh", 4), "FINISHED");
    // Delivers the queued progress values before the list is compared.
    test::drainEvents();
    EXPECT_EQ(fractions, (std::vector<double>{1.0, 2.0}));
}

// A disk that refuses a write (here a file-size limit) fails the file with the system's reason;
// failing the request leaves nothing under the final or the temporary name.
TEST(ReceiverBatch, DiskWriteFailureFailsTheFileAndLeavesNothing)
{
    Receiver r;
    ASSERT_TRUE(r.batch->beginFile("big.bin | 400000 | 1 | 400000 | idX", "127.0.0.2"));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of terminating
    // the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // A 64 KiB soft limit, keeping the hard limit, is far below the 400,000 declared bytes.
    const rlimit small{64 * 1024, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ReceiveResult error;
    // A default ReceiveResult is a success, so the loop runs until a chunk is refused. The error
    // may surface only at finish, since the disk writer reports later.
    for (int i = 0; i < 4 && error; ++i)
        error = r.batch->writeChunk(QByteArray(100'000, 'x'));
    if (error)
        error = r.finish().result;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_FALSE(error);
    EXPECT_EQ(error.kind, ReceiveErrorKind::WriteFailed);
    EXPECT_TRUE(error.message.startsWith("Cannot write ") && error.message.contains("big.bin"))
        << error.message.toStdString();
    r.batch->failRequest(error);
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(r.batch->batchInProgress());
}

// Temporary names were ".NAME.ovrapart": names of 246-255 bytes could not be received, and
// receiving X truncated an earlier received file named ".X.ovrapart".
TEST(ReceiverBatch, TemporaryNamesFitAnyNameAndNeverReplaceAFile)
{
    Receiver r;
    // 251 characters plus ".txt" give 255 bytes. A name that long leaves no room for extra
    // characters around it in a temporary name.
    const QString longName = QString(251, QLatin1Char('n')) + ".txt";  // 255 bytes
    EXPECT_EQ(r.receive(longName + " | 4 | 2 | 4", "long"), "OK");
    EXPECT_EQ(readAll(r.storage() + "/" + longName), "long");

    // A file already holding the shape a name-based temporary would take: receiving keep.txt must
    // leave it untouched.
    QFile earlier(r.storage() + "/.keep.txt.ovrapart");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("older");
    earlier.close();
    EXPECT_EQ(r.receive("keep.txt | 4 | 2 | 3", "new"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/.keep.txt.ovrapart"), "older");
    EXPECT_EQ(readAll(r.storage() + "/keep.txt"), "new");
    // No temporary file remains once both files are stored.
    EXPECT_TRUE(QDir(r.storage()).entryList({".ovrapart-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReceiverBatch, StalePartFilesOfOurNamingGoAtStartOthersStay)
{
    Receiver r(PlatformKind::Android);
    const auto make = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    // Stale part files: ".ovrapart-" followed by exactly 12 alphanumerics, both in the target
    // folder and in the phone picture folder.
    make(r.storage() + "/.ovrapart-AbCdEf123456");
    make(r.dir.file("tmp/files/.ovrapart-0123456789ab"));
    // Near misses that must stay: too short, 13 characters, the dotted shape, and no leading dot.
    const QStringList kept{".ovrapart-short", ".ovrapart-AbCdEf1234567", ".a.ovrapart", "ovrapart-AbCdEf123456"};
    for (const QString& name : kept)
        make(r.storage() + "/" + name);

    // A file being received holds its temporary file: another receiver's sweep leaves it.
    ASSERT_TRUE(r.batch->beginFile("busy.txt | 3 | 1 | 3", "127.0.0.2"));
    ASSERT_TRUE(r.batch->writeChunk("abc", 3));
    r.batch->prepareFolders();

    QStringList left = QDir(r.storage()).entryList(QDir::Files | QDir::Hidden);
    // Exactly one 12-character part file is left, the busy file's own; the stale one is swept.
    const QStringList inProgress = left.filter(QRegularExpression("^\\.ovrapart-[A-Za-z0-9]{12}$"));
    EXPECT_EQ(inProgress.size(), 1) << left.join(", ").toStdString();
    EXPECT_FALSE(inProgress.contains(".ovrapart-AbCdEf123456"));
    for (const QString& name : kept)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_FALSE(QFile::exists(r.dir.file("tmp/files/.ovrapart-0123456789ab")));
    EXPECT_EQ(r.finish().answer, "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/busy.txt"), "abc");
}

TEST(ReceiverBatch, ReceivedNameOfTheTemporaryShapeIsRenamedSoTheSweepKeepsIt)
{
    Receiver r;
    // A sent name of the temporary shape is stored under a changed name ending with it, so the
    // sweep below does not match and remove it.
    ASSERT_EQ(r.receive(".ovrapart-AbCdEf123456 | 3 | 1 | 3", "abc"), "FINISHED");
    r.batch->prepareFolders();
    const QStringList stored = QDir(r.storage()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].endsWith(".ovrapart-AbCdEf123456")) << stored[0].toStdString();
    EXPECT_EQ(readAll(r.storage() + "/" + stored[0]), "abc");
}

// `serve --platform Android` failed every picture: nothing had made the phone's "files" folder.
TEST(ReceiverBatch, PhoneReceiverMakesItsPictureFolder)
{
    // Both phone kinds must recreate tmp/files: prepareFolders does it, and receiving a picture
    // does it when the folder has gone again.
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::iOS}) {
        Receiver r(kind);
        ASSERT_TRUE(QDir(r.dir.file("tmp/files")).removeRecursively());
        r.batch->prepareFolders();
        EXPECT_TRUE(QFileInfo(r.dir.file("tmp/files")).isDir());
        // Made again should it vanish while the receiver runs.
        ASSERT_TRUE(QDir(r.dir.file("tmp/files")).removeRecursively());
        EXPECT_EQ(r.receive("IMG_1.jpg | 3 | 1 | 3", "abc"), "FINISHED");
        EXPECT_EQ(readAll(r.dir.file("tmp/files/IMG_1.jpg")), "abc");
    }
}

// A damaged OVERWRITE made the second upload of a name throw out of the receiver.
TEST(ReceiverBatch, DamagedOverwriteSettingKeepsBothFiles)
{
    Receiver r;
    // A stored OVERWRITE that is not a boolean is read as not set, so the second same.txt gets a
    // unique name.
    ASSERT_TRUE(r.context->userData().put("OVERWRITE", store::Value::fromText("not a boolean")));
    ASSERT_EQ(r.receive("same.txt | 3 | 1 | 3", "one"), "FINISHED");
    ASSERT_EQ(r.receive("same.txt | 3 | 1 | 3", "two"), "FINISHED");
    EXPECT_EQ(readAll(r.storage() + "/same.txt"), "one");
    EXPECT_EQ(QDir(r.storage()).entryList({"same_??????.txt"}).size(), 1);
}

// The receiver used to wait for its disk writer when a request failed (up to 4 MiB of queued
// writes on the main loop). Now the part file goes at once and the loop runs on.
TEST(ReceiverBatch, FailedRequestDoesNotWaitForASlowDiskAndLeavesNoPartFile)
{
    Receiver r;
    std::atomic<int> written{0};
    // Each write sleeps 20 ms, so the 15 queued pieces take about 300 ms to drain.
    r.batch->diskWriter().setWriteFunction([&](int fd, const char* data, qint64 size) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++written;
        return ::write(fd, data, size_t(size)) == size ? 0 : errno;
    });
    ASSERT_TRUE(r.batch->beginFile("slow.bin | 4000000 | 1 | 4000000", "127.0.0.2"));
    constexpr int kPieces = 15;
    // 15 pieces of 256 KiB are 3,932,160 bytes, below the declared 4,000,000, so the file is still
    // open when failRequest arrives.
    for (int i = 0; i < kPieces; ++i)
        ASSERT_TRUE(r.batch->writeChunk(QByteArray(256 * 1024, 'x')));
    r.batch->failRequest(ReceiveResult::failure(ReceiveErrorKind::Interrupted, "The sender disconnected."));
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Fewer than 15 pieces written on the next loop turn shows that failRequest returned without
    // waiting for the queue.
    const auto writtenAtProbe = test::sampleOnNextLoopTurn([&] { return int(written); });
    ASSERT_TRUE(writtenAtProbe);
    EXPECT_LT(*writtenAtProbe, kPieces);
    // The next batch is served while the old file's pieces still drain.
    EXPECT_EQ(r.receive("next.txt | 3 | 1 | 3", "abc"), "FINISHED");
    // next.txt's write queues behind the old pieces, so the write count reaches 15 + 1 = 16 only
    // after both have drained.
    EXPECT_LT(written, kPieces + 1);
    EXPECT_TRUE(test::waitUntil([&] { return written == kPieces + 1; }));
    EXPECT_EQ(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden), QStringList{"next.txt"});
}

// A disk that refuses a write fails the file with the designed answer: the request fails as
// WriteFailed with the system's reason, is logged, and nothing is left.
TEST(ReceiverBatch, WriteErrorFromTheDiskFailsTheFileAndLeavesNothing)
{
    Receiver r;
    // Every write fails with ENOSPC.
    r.batch->diskWriter().setWriteFunction([](int, const char*, qint64) { return ENOSPC; });
    ASSERT_TRUE(r.batch->beginFile("full.bin | 200000 | 1 | 200000", "127.0.0.2"));
    // The first chunk is accepted, because the error is known only after the worker has tried to
    // write it.
    ASSERT_TRUE(r.batch->writeChunk(QByteArray(100'000, 'x')));
    // Known to the receiver once the worker reported it: the next piece is refused.
    ASSERT_TRUE(test::waitUntil([&] { return r.batch->diskWriter().error() != 0; }));
    // The refusal message ends with the system's text for ENOSPC.
    const ReceiveResult refused = r.batch->writeChunk(QByteArray(100'000, 'x'));
    EXPECT_EQ(refused.kind, ReceiveErrorKind::WriteFailed);
    EXPECT_TRUE(refused.message.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << refused.message.toStdString();
    r.batch->failRequest(refused);
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(readAll(r.context->log().logPath()).contains("FILE_TRANSFER_HOST: Cannot write "));
    EXPECT_FALSE(r.batch->batchInProgress());

    // A small file is written at its end: the failure is the file's answer.
    r.batch->diskWriter().setWriteFunction({});
    ASSERT_TRUE(r.batch->beginFile("ok.bin | 3 | 1 | 3", "127.0.0.2"));
    r.batch->diskWriter().setWriteFunction([](int, const char*, qint64) { return EIO; });
    ASSERT_TRUE(r.batch->writeChunk("abc", 3));
    const FileAnswer answer = r.finish();
    EXPECT_EQ(answer.result.kind, ReceiveErrorKind::WriteFailed);
    r.batch->failRequest(answer.result);
    EXPECT_TRUE(QDir(r.storage()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
