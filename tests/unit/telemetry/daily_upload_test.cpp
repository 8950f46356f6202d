/*
 * Tests the once-a-day telemetry upload. supabase::uploadDue decides from the last recorded upload
 * time and a fixed now. supabase::logFunc, given settings, the device's log and an uploader, sends
 * the error log and the analytics file, deletes them and stores the time in settings::LastUpload.
 * CountingUploader keeps each requested object path and reports success, so the tests read what
 * would have been sent without any network. The last test checks SupabaseServices::objectTarget,
 * which builds the storage request path and gives an empty result for paths that would leave the
 * bucket.
 */
#include <gtest/gtest.h>

#include "core/supabase/daily_upload.h"
#include "core/supabase/supabase_services.h"
#include "log_service.h"
#include "simulated_device.h"

#include <QFile>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

using namespace ovra;

namespace {

// An uploader that succeeds on every call. It ignores its first argument and appends only the
// destination path, in call order, so the tests can check both the naming and the order of
// uploads.
class CountingUploader : public logger::TelemetryUploader {
public:
    QCoro::Task<bool> uploadFile(QString, QString path) override
    {
        paths << path;
        co_return true;
    }
    QStringList paths;
};

// A fixed now, handed to both uploadDue and logFunc, so each case's offset is exact and does not
// depend on when the test runs.
const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 0, 0));

TEST(DailyUpload, DueAfterADayEitherWayOrWithoutAnyUpload)
{
    struct Case {
        std::optional<QDateTime> last;
        bool due;
    };
    // The table pins the rule: an upload is due when none is recorded, or when the last one is at
    // least 24 hours away from now in either direction. 23h59m ago is not due and exactly 24h ago
    // is. 23h ahead is not due and 24h+1s ahead is.
    const Case cases[] = {
        {std::nullopt, true},
        {kNow, false},
        {kNow.addSecs(-(23 * 3600 + 59 * 60)), false},
        {kNow.addSecs(-24 * 3600), true},
        {kNow.addDays(-30), true},
        {kNow.addSecs(23 * 3600), false},
        {kNow.addSecs(24 * 3600 + 1), true},  // clock set back
    };
    // On failure the last time is printed, or "absent", so the failing row is named.
    for (const Case& c : cases)
        EXPECT_EQ(supabase::uploadDue(c.last, kNow), c.due) << (c.last ? c.last->toString().toStdString() : "absent");
}

TEST(DailyUpload, DueUploadSendsBothFilesUnderOneNameAndRecordsNow)
{
    test::SimulatedDevice device(PlatformKind::Linux);
    auto& log = device.context->log();
    log.report("GET_IP", "no interface");
    log.addToAnalytics(qint64(1), logger::AnalyticsEntryType::filesTransferred);
    auto uploader = std::make_shared<CountingUploader>();

    // logFunc is a coroutine; waitFor runs it to completion here before any check.
    QCoro::waitFor(supabase::logFunc(device.settings(), log, uploader, kNow));

    ASSERT_EQ(uploader->paths.size(), 2);
    // The log goes first, under errorLogs/ with a 16-character alphanumeric name. The analytics
    // file follows at the bucket root under the same name, and the captured group ties the two
    // together.
    const QRegularExpression logPath(QStringLiteral("^errorLogs/([A-Za-z0-9]{16})\\.clog$"));
    const auto match = logPath.match(uploader->paths[0]);
    ASSERT_TRUE(match.hasMatch()) << uploader->paths[0].toStdString();
    EXPECT_EQ(uploader->paths[1], match.captured(1) + ".clog");
    EXPECT_EQ(device.settings().get(settings::LastUpload), kNow);
    // After a successful send both local files are gone.
    EXPECT_FALSE(QFile::exists(log.logPath()));
    EXPECT_FALSE(QFile::exists(log.analyticsPath()));
}

TEST(DailyUpload, NothingDueOrNoEndpointSendsAndChangesNothing)
{
    // Runs twice. The first pass has an uploader, but the last upload was one hour ago, so nothing
    // is due. The second pass passes nullptr, though three days have passed. Either way nothing is
    // sent, LastUpload keeps its value and the log file stays.
    for (const bool configured : {true, false}) {
        test::SimulatedDevice device(PlatformKind::Linux);
        auto& log = device.context->log();
        log.report("GET_IP", "no interface");
        const QDateTime last = configured ? kNow.addSecs(-3600) : kNow.addDays(-3);
        device.settings().set(settings::LastUpload, last);
        auto uploader = std::make_shared<CountingUploader>();

        QCoro::waitFor(supabase::logFunc(device.settings(), log, configured ? uploader : nullptr, kNow));

        EXPECT_TRUE(uploader->paths.isEmpty());
        EXPECT_EQ(device.settings().get(settings::LastUpload), last);
        EXPECT_TRUE(QFile::exists(log.logPath()));
    }
}

// A fresh device has neither log nor analytics: nothing is uploaded, yet LastUpload becomes now,
// so by uploadDue's rule the next attempt waits another 24 hours.
TEST(DailyUpload, NothingToSendStillRecordsTheUpload)
{
    test::SimulatedDevice device(PlatformKind::Linux);
    auto uploader = std::make_shared<CountingUploader>();

    QCoro::waitFor(supabase::logFunc(device.settings(), device.context->log(), uploader, kNow));

    EXPECT_TRUE(uploader->paths.isEmpty());
    EXPECT_EQ(device.settings().get(settings::LastUpload), kNow);
}

TEST(SupabaseObjectTarget, PathsStayInsideTheBucket)
{
    const QUrl plain(QStringLiteral("https://abc.example.co"));
    const QUrl prefixed(QStringLiteral("https://abc.example.co/base/"));
    // The request path is /storage/v1/object/<bucket>/<path>, placed after any path already on the
    // base URL. Spaces in the object path are percent-encoded.
    EXPECT_EQ(supabase::SupabaseServices::objectTarget(plain, "analytics-and-logs", "errorLogs/Ab12.clog"),
              QByteArray("/storage/v1/object/analytics-and-logs/errorLogs/Ab12.clog"));
    EXPECT_EQ(supabase::SupabaseServices::objectTarget(prefixed, "b", "x y.clog"),
              QByteArray("/base/storage/v1/object/b/x%20y.clog"));
    // Parent references, empty segments, an empty path, "." segments and an empty bucket all give
    // an empty result.
    for (const char* path : {"../other/x.clog", "a//b", "", "./x", "a/.."})
        EXPECT_FALSE(supabase::SupabaseServices::objectTarget(plain, "b", path)) << path;
    EXPECT_FALSE(supabase::SupabaseServices::objectTarget(plain, "", "x.clog"));
}

} // namespace
