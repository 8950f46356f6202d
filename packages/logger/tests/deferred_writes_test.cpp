/*
 * Tests deferred writes. A batch run between beginDeferredWrites and endDeferredWrites must leave
 * the same history and analytics files as the same calls run without deferral, while the disk
 * stays untouched until the outermost end or a flush. Further cases check that a change to the
 * history file between batches wins over the decoded copy kept from the last batch, that an
 * unreadable history keeps failing and stays as found, and that destroying the service writes
 * whatever is pending.
 */
#include "logger_fixture.h"

namespace ovra::logger::test {
namespace {

using Kind = AnalyticsEntryType;

class LoggerDeferredWrites : public LoggerFixture {
protected:
    QByteArray history() const { return readFile(telemetry("history.clog")); }
    QByteArray counts() const { return readFile(telemetry("analytics.clog")); }

    // One mix of history and analytics calls, with one refused update and one repeated id, so that
    // two services running it can be compared file for file.
    void recordBatch(LogService& log)
    {
        ::testing::internal::CaptureStdout();
        log.addToAnalytics(QStringLiteral("JPG"), Kind::fileType);
        log.addToTransferHistory("a.jpg", "A", "/s/a.jpg");
        log.addToAnalytics(QStringLiteral("jpg"), Kind::fileType);
        log.addToTransferHistory("b.jpg", "B", "/s/b.jpg");
        log.addToAnalytics(QStringLiteral("speeds"), Kind::fileType);  // refused: "speeds" is a list
        log.addToAnalytics(2.5, Kind::speed);
        log.addToTransferHistory("a2.jpg", "A", "/s/a2.jpg");  // replaces A in place
        log.addToAnalytics(qint64(7), Kind::bytesTransferred);
        ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(LoggerDeferredWrites, BatchEndsWithTheSameFilesAsUndeferredUpdates)
{
    // Starting from existing files checks that the batch builds on them rather than on empty
    // documents.
    writeFile(telemetry("history.clog"),
              R"({"Z":{"name":"z","id":"Z","path":"/z","timestamp":"t"}})");
    writeFile(telemetry("analytics.clog"), R"({"speeds":[],"jpg":1})");

    QTemporaryDir otherDir;
    QDir().mkpath(otherDir.path() + "/telemetry");
    QFile::copy(telemetry("history.clog"), otherDir.path() + "/telemetry/history.clog");
    QFile::copy(telemetry("analytics.clog"), otherDir.path() + "/telemetry/analytics.clog");
    // A second service over copies of the files runs the batch without deferral and gives the
    // expected result.
    LogService direct(otherDir.path(), [] { return DeviceHeader{}; });
    // Sharing the fixture's clock makes the timestamps in both histories equal.
    direct.setClock([this] { return clockTime; });
    recordBatch(direct);

    service.beginDeferredWrites();
    service.beginDeferredWrites();  // nested: only the outer end writes
    recordBatch(service);
    // Mid-batch the file still holds only the starting document.
    EXPECT_EQ(history(), R"({"Z":{"name":"z","id":"Z","path":"/z","timestamp":"t"}})");
    // Z, A and B: the repeated id A replaced its own entry, so there are three entries, not four.
    EXPECT_EQ(service.getTransferHistory().value().size(), 3);  // readers see the pending entries
    EXPECT_TRUE(service.hasPendingWrites());
    service.endDeferredWrites();
    // Ending the inner deferral writes nothing, because the outer one is still open.
    EXPECT_EQ(history(), R"({"Z":{"name":"z","id":"Z","path":"/z","timestamp":"t"}})");
    service.endDeferredWrites();

    EXPECT_FALSE(service.hasPendingWrites());
    EXPECT_EQ(history(), readFile(otherDir.path() + "/telemetry/history.clog"));
    EXPECT_EQ(counts(), readFile(otherDir.path() + "/telemetry/analytics.clog"));
    // 2.5 joins the existing list, jpg counts 1 plus 2 because "JPG" and "jpg" share it, and the
    // refused update left "speeds" a list.
    EXPECT_EQ(counts(), R"({"speeds":["2.500 MB/s"],"jpg":3,"bytes":7})");
    EXPECT_EQ(telemetryFiles(), (QStringList{"analytics.clog", "history.clog"}));
}

TEST_F(LoggerDeferredWrites, FlushWritesMidBatchAndAfterTheBatchFilesAreReadAgain)
{
    service.beginDeferredWrites();
    service.addToTransferHistory("a", "A", "/a");
    // flushTelemetry writes mid-batch without ending the deferral, so the next entry waits for the
    // end again.
    service.flushTelemetry();
    EXPECT_TRUE(history().contains(R"("A":)"));
    service.addToTransferHistory("b", "B", "/b");
    service.endDeferredWrites();
    EXPECT_TRUE(history().contains(R"("B":)"));

    // Outside a deferral nothing is cached: a file removed meanwhile (the upload) starts afresh.
    QFile::remove(telemetry("analytics.clog"));
    // After the last batch ended, a missing analytics file and an emptied history both count as
    // empty for the next batch.
    writeFile(telemetry("history.clog"), QByteArray());
    service.beginDeferredWrites();
    service.addToAnalytics(qint64(1), Kind::filesTransferred);
    service.addToTransferHistory("c", "C", "/c");
    service.endDeferredWrites();
    EXPECT_EQ(counts(), R"({"files":1})");
    // Only C remains: emptying the file dropped A and B.
    EXPECT_EQ(service.getTransferHistory().value().size(), 1);
}

// A batch's history is kept decoded for the next batch; whatever changed the file in between
// wins over what was kept.
TEST_F(LoggerDeferredWrites, NextBatchBuildsOnTheHistoryFileAsItIsThen)
{
    const QByteArray other = R"({"Z":{"name":"z","id":"Z","path":"/z","timestamp":"t"}})";
    struct Case {
        const char* name;
        std::function<void()> between;
        QStringList ids;  // newest first, after the second batch
    } cases[] = {
        {"unchanged", [] {}, {"B", "A"}},
        {"rewritten by another writer", [&] { writeFile(telemetry("history.clog"), other); }, {"B", "Z"}},
        {"recorded outside a batch", [&] { service.addToTransferHistory("y", "Y", "/y"); }, {"B", "Y", "A"}},
        {"emptied", [&] { writeFile(telemetry("history.clog"), QByteArray()); }, {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a history file, so the first batch records A alone.
        QFile::remove(telemetry("history.clog"));
        service.beginDeferredWrites();
        ASSERT_TRUE(service.addToTransferHistory("a", "A", "/a"));
        ASSERT_TRUE(service.endDeferredWrites());
        c.between();
        service.beginDeferredWrites();
        ASSERT_TRUE(service.addToTransferHistory("b", "B", "/b"));
        ASSERT_TRUE(service.endDeferredWrites());
        QStringList ids;
        for (const TransferHistoryFile& entry : service.getTransferHistory().value())
            ids << entry.id;
        EXPECT_EQ(ids, c.ids);
    }

    // A file damaged in between fails the next batch's recordings as it would without the copy.
    service.beginDeferredWrites();
    ASSERT_TRUE(service.addToTransferHistory("c", "C", "/c"));
    ASSERT_TRUE(service.endDeferredWrites());
    writeFile(telemetry("history.clog"), "not json");
    service.beginDeferredWrites();
    // The copy kept from the batch with C is not used once the file has changed; the damaged file
    // fails the recording with Damaged, as it would without deferral.
    EXPECT_EQ(service.addToTransferHistory("d", "D", "/d").kind, LogErrorKind::Damaged);
    service.endDeferredWrites();
    // The refused recording leaves the damaged file as it was, and ending the batch writes nothing
    // over it.
    EXPECT_EQ(history(), "not json");
}

TEST_F(LoggerDeferredWrites, UnreadableHistoryStillFailsEveryRecordingAndIsKept)
{
    writeFile(telemetry("history.clog"), "not json");
    service.beginDeferredWrites();
    // Every recording fails, not only the first one.
    EXPECT_EQ(service.addToTransferHistory("a", "A", "/a").kind, LogErrorKind::Damaged);
    EXPECT_EQ(service.addToTransferHistory("b", "B", "/b").kind, LogErrorKind::Damaged);
    // Ending succeeds: the failed recordings left nothing to write.
    EXPECT_TRUE(service.endDeferredWrites());
    EXPECT_EQ(history(), "not json");
}

TEST_F(LoggerDeferredWrites, DestroyingTheServiceWritesWhatIsPending)
{
    {
        // A service of its own, destroyed at the closing brace while its deferral is still open.
        LogService log(dir.path(), [] { return DeviceHeader{}; });
        log.beginDeferredWrites();
        log.addToTransferHistory("a", "A", "/a");
    }
    EXPECT_TRUE(history().contains(R"("A":)"));
}

} // namespace
} // namespace ovra::logger::test
