/*
 * Checks uploadLog, which sends the error log and then the analytics counts through a
 * TelemetryUploader and removes each file once its upload reports success. The log goes under
 * errorLogs/<name>.clog and the counts under <name>.clog. RecordingUploader keeps each file's
 * bytes as read at send time, can fail chosen bucket paths, and can run code while an upload is
 * pending. The later tests use that hook to write, clear or add counts mid-upload, and check that
 * those changes remain for the next upload.
 */
#include "logger_fixture.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

namespace ovra::logger::test {
namespace {

// Records what would go to the bucket; answers per bucket path; `during` runs while an upload is
// "on its way" (after the file was read, before the answer), as other code may meanwhile.
class RecordingUploader : public TelemetryUploader {
public:
    struct Sent {
        QString file;
        QString path;
        QByteArray bytes;
    };

    // Reads the file when called, so the recorded bytes are what was on disk at send time.
    QCoro::Task<bool> uploadFile(QString file, QString path) override
    {
        QFile source(file);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        sent.push_back({file, path, source.readAll()});
        // Runs after the read and before the answer, the window in which other calls may change
        // the files.
        if (during)
            during(path);
        // true means stored; failing decides per bucket path.
        co_return !failing(path);
    }

    std::vector<Sent> sent;
    // By default no path fails.
    std::function<bool(const QString&)> failing = [](const QString&) { return false; };
    std::function<void(const QString&)> during;
};

const QString kName = QStringLiteral("Ab3dEf6hIj9kLm2n");

class LoggerUpload : public LoggerFixture {
protected:
    // waitFor drives the coroutine to completion, so results can be checked straight after.
    void upload() { QCoro::waitFor(service.uploadLog(uploader, kName)); }
    // Only the log is sent under errorLogs/, which tells the two uploads apart.
    static bool isLog(const QString& path) { return path.startsWith(QStringLiteral("errorLogs/")); }

    RecordingUploader uploader;
};

TEST_F(LoggerUpload, BothFilesGoUnderOneNameAndAreRemovedOnceStored)
{
    service.report("GET_IP", "no interface");
    service.addToAnalytics(qint64(3), AnalyticsEntryType::filesTransferred);
    // Contents are captured before the upload so the sent bytes can be compared with them.
    const QByteArray log = readFile(telemetry("log.clog"));
    const QByteArray counts = readFile(telemetry("analytics.clog"));

    upload();

    ASSERT_EQ(uploader.sent.size(), 2u);
    EXPECT_EQ(uploader.sent[0].path, "errorLogs/" + kName + ".clog");
    EXPECT_EQ(uploader.sent[0].bytes, log);
    EXPECT_EQ(uploader.sent[1].path, kName + ".clog");
    EXPECT_EQ(uploader.sent[1].bytes, counts);
    // Both files are gone once both uploads succeed.
    EXPECT_TRUE(telemetryFiles().isEmpty()) << telemetryFiles().join(", ").toStdString();
}

// Which files exist and which uploads fail decide what is sent and what stays.
TEST_F(LoggerUpload, OnlyExistingFilesAreSentAndOnlyFailedOnesStay)
{
    struct Case {
        bool log, counts, logFails, countsFails;
        QStringList sentKinds, staying;
    };
    const Case cases[] = {
        {false, false, false, false, {}, {}},
        {true, false, false, false, {"log"}, {}},
        {false, true, false, false, {"counts"}, {}},
        {true, true, true, false, {"log", "counts"}, {"log.clog"}},
        {true, true, false, true, {"log", "counts"}, {"analytics.clog"}},
        {true, true, true, true, {"log", "counts"}, {"analytics.clog", "log.clog"}},
    };
    for (const Case& c : cases) {
        // Each case starts with no telemetry folder and an empty sent list.
        QDir(telemetry()).removeRecursively();
        uploader.sent.clear();
        if (c.log)
            service.report("GET_IP", "no interface");
        if (c.counts)
            service.addToAnalytics(qint64(1), AnalyticsEntryType::filesTransferred);
        // Captures c by reference, which stays valid because the upload finishes inside this
        // iteration.
        uploader.failing = [&](const QString& path) { return isLog(path) ? c.logFails : c.countsFails; };

        upload();

        QStringList kinds;
        for (const auto& sent : uploader.sent)
            kinds << (isLog(sent.path) ? "log" : "counts");
        EXPECT_EQ(kinds, c.sentKinds);
        // telemetryFiles sorts by name, so analytics.clog comes before log.clog; only files whose
        // upload failed remain.
        EXPECT_EQ(telemetryFiles(), c.staying);
    }
}

TEST_F(LoggerUpload, ClearedEmptyLogIsStillUploadedAndRemoved)
{
    service.report("GET_IP", "no interface");
    // The cleared result converts to true on success.
    ASSERT_TRUE(service.clearLog());

    upload();

    ASSERT_EQ(uploader.sent.size(), 1u);
    // An empty log is still sent, as zero bytes, and then removed.
    EXPECT_EQ(uploader.sent[0].bytes, QByteArray());
    EXPECT_FALSE(QFileInfo::exists(telemetry("log.clog")));
}

// An error caught while the log was being uploaded was lost with the removed file.
TEST_F(LoggerUpload, EntryWrittenDuringTheUploadStartsTheNextLog)
{
    service.report("GET_IP", "before");
    // Writes only while the log itself is being sent.
    uploader.during = [&](const QString& path) {
        if (isLog(path))
            service.writeToLog(LogEntry{"DISCOVERY_SERVICE", "during", clockTime});
    };

    upload();

    const QByteArray next = readFile(telemetry("log.clog"));
    // The entry written mid-upload survives in a new log that starts with the header, while the
    // uploaded entry is gone.
    EXPECT_TRUE(next.startsWith("--------------\n\nDEVICE ID: dev-42")) << next.toStdString();
    EXPECT_TRUE(next.endsWith("\n(5/6/2023) [15:4:0]: DISCOVERY_SERVICE: during")) << next.toStdString();
    EXPECT_FALSE(next.contains("before"));
}

TEST_F(LoggerUpload, LogClearedDuringTheUploadIsKept)
{
    service.report("GET_IP", "before");
    // Clears the log whenever an upload is pending.
    uploader.during = [&](const QString&) { service.clearLog(); };

    upload();

    // A log changed after it was read is not removed, even though its upload succeeded.
    EXPECT_TRUE(QFileInfo::exists(telemetry("log.clog")));
    EXPECT_EQ(readFile(telemetry("log.clog")), QByteArray());
}

TEST_F(LoggerUpload, CountsChangedDuringTheUploadStayForTheNextOne)
{
    service.addToAnalytics(qint64(1), AnalyticsEntryType::filesTransferred);
    // Adds 2 while the counts holding 1 are being sent.
    uploader.during = [&](const QString&) { service.addToAnalytics(qint64(2), AnalyticsEntryType::filesTransferred); };

    upload();

    // The counts file remains afterwards and holds 3, the sum of both additions.
    EXPECT_TRUE(readFile(telemetry("analytics.clog")).contains("3"));
}

// Counts held in a deferral reached the file after the upload had removed it, so the uploaded
// counts came back and were sent twice.
TEST_F(LoggerUpload, PendingCountsOfADeferralAreUploadedOnceAndNotWrittenBack)
{
    // Counts added after this are held by the deferral, yet the upload below still sends the 5.
    service.beginDeferredWrites();
    service.addToAnalytics(qint64(5), AnalyticsEntryType::filesTransferred);

    upload();
    ASSERT_EQ(uploader.sent.size(), 1u);
    EXPECT_TRUE(uploader.sent[0].bytes.contains("5"));
    // Once the deferred 5 is stored, no counts file remains.
    EXPECT_FALSE(QFileInfo::exists(telemetry("analytics.clog")));

    service.addToAnalytics(qint64(1), AnalyticsEntryType::filesTransferred);
    // Ending the deferral writes only the 1 added after the upload, so the file holds 1 and not 6.
    ASSERT_TRUE(service.endDeferredWrites());
    const QByteArray after = readFile(telemetry("analytics.clog"));
    EXPECT_FALSE(after.contains("6")) << after.toStdString();
    EXPECT_TRUE(after.contains("1")) << after.toStdString();
}

} // namespace
} // namespace ovra::logger::test
