/*
 * Tests the analytics file through LogService's public calls. Counts keep the order in which their
 * keys first appeared, file types are lower-cased into counts of their own, and speeds go to a
 * list at four significant digits and are also printed. A file that does not parse, or is not an
 * object, is replaced by the new entry alone. An update that cannot apply prints a line containing
 * "ANALYTICS ERROR: " and leaves the bytes on disk unchanged.
 */
#include "logger_fixture.h"

namespace ovra::logger::test {
namespace {

using Kind = AnalyticsEntryType;

class LoggerAnalytics : public LoggerFixture {
protected:
    // Runs one update and returns what it printed.
    std::string record(const AnalyticsValue& value, Kind kind)
    {
        ::testing::internal::CaptureStdout();
        // Capture starts before the call, so the speed line or error line it prints comes back to
        // the test.
        service.addToAnalytics(value, kind);
        return ::testing::internal::GetCapturedStdout();
    }

    QByteArray counts() const { return readFile(telemetry("analytics.clog")); }
};

TEST_F(LoggerAnalytics, BatchOfTwoJpgFilesCountsInOrderOfFirstRecording)
{
    // The receiver lower-cases the extension of "A.JPG" and "B.JPG" and records types first.
    record(QStringLiteral("jpg"), Kind::fileType);
    record(QStringLiteral("jpg"), Kind::fileType);
    record(qint64(7), Kind::bytesTransferred);
    record(qint64(2), Kind::filesTransferred);

    // The file's keys are "bytes" and "files" rather than the enum names, and the expected text is
    // the compact encoding without spaces.
    EXPECT_EQ(counts(), R"({"jpg":2,"bytes":7,"files":2})");
    EXPECT_EQ(telemetryFiles(), QStringList{"analytics.clog"}); // no temporary file left behind
}

TEST_F(LoggerAnalytics, CountsAccumulateAndKeepTheirPlace)
{
    record(qint64(10), Kind::bytesTransferred);
    record(QStringLiteral("PDF"), Kind::fileType);
    record(QStringLiteral("Linux"), Kind::platform);
    record(qint64(5), Kind::bytesTransferred);
    record(QStringLiteral("pdf"), Kind::fileType);
    // "PDF" and "pdf" share one count, while the platform text keeps its case; "bytes" keeps its
    // first place although it was updated again later.
    EXPECT_EQ(counts(), R"({"bytes":15,"pdf":2,"Linux":1})");
}

TEST_F(LoggerAnalytics, SpeedsAreListedAndPrinted)
{
    EXPECT_EQ(record(12.3456, Kind::speed), "CAPTURED SPEED: 12.35 MB/s\n");
    EXPECT_EQ(record(5.0, Kind::speed), "CAPTURED SPEED: 5.000 MB/s\n");
    // An integer given as a speed is formatted as a number too: 123 at four digits is "123.0".
    EXPECT_EQ(record(qint64(123), Kind::speed), "CAPTURED SPEED: 123.0 MB/s\n");
    EXPECT_EQ(counts(), R"({"speeds":["12.35 MB/s","5.000 MB/s","123.0 MB/s"]})");
}

TEST_F(LoggerAnalytics, UnreadableFileIsReplacedByTheNewEntryAlone)
{
    // Covers bytes that are not JSON, JSON that is not an object, a cut-off object and an empty
    // file; each one starts the counts afresh.
    const QByteArray cases[] = {"garbage \x01\xff", "[1,2,3]", "42", "\"text\"", R"({"bytes":)", ""};
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        writeFile(telemetry("analytics.clog"), content);
        record(qint64(3), Kind::filesTransferred);
        EXPECT_EQ(counts(), R"({"files":3})");
    }
}

TEST_F(LoggerAnalytics, FailedUpdateIsPrintedAndLeavesTheFileAsItWas)
{
    // Each case runs against this same document, whose members have the wrong type or sit at the
    // limit of qint64.
    const QByteArray before = R"({"bytes":"many","speeds":[],"files":9223372036854775807,"n":1.5})";
    const struct {
        AnalyticsValue value;
        Kind kind;
    } cases[] = {
        {QStringLiteral("speeds"), Kind::fileType},     // a list cannot be incremented
        {qint64(1), Kind::bytesTransferred},            // "bytes" holds a text
        {qint64(1), Kind::filesTransferred},            // would overflow
        {QStringLiteral("n"), Kind::platform},          // not an integer
        {QStringLiteral("jpg"), Kind::bytesTransferred}, // wrong value kind
        {qint64(3), Kind::fileType},
        {QStringLiteral("fast"), Kind::speed},
        {std::numeric_limits<double>::quiet_NaN(), Kind::speed},
    };
    // Besides the commented cases, the last three pass a number as a file type, a text as a speed
    // and a NaN speed, which formatSpeed refuses.
    for (const auto& c : cases) {
        writeFile(telemetry("analytics.clog"), before);
        const std::string printed = record(c.value, c.kind);
        EXPECT_NE(printed.find("ANALYTICS ERROR: "), std::string::npos) << int(c.kind);
        // The file is compared byte for byte, so a failed update must not even re-encode the
        // document.
        EXPECT_EQ(counts(), before) << int(c.kind);
        // No temporary file from the save may remain after a failure.
        EXPECT_EQ(telemetryFiles(), QStringList{"analytics.clog"});
    }
}

TEST_F(LoggerAnalytics, ExtensionNamedLikeACountMixesIntoIt)
{
    record(qint64(2), Kind::filesTransferred);
    record(QStringLiteral("files"), Kind::fileType);
    // Counts and file types share one object, so an extension spelled like a count key adds to
    // that count: 2 plus 1 gives 3.
    EXPECT_EQ(counts(), R"({"files":3})");
}

TEST_F(LoggerAnalytics, FailedUpdateOnFreshDeviceCreatesNothing)
{
    // A text given as a byte count fails before anything is written, so the missing file is not
    // created.
    record(QStringLiteral("jpg"), Kind::bytesTransferred);
    EXPECT_FALSE(QFileInfo::exists(telemetry("analytics.clog")));
}

TEST_F(LoggerAnalytics, UnwritableSupportDirectoryIsSwallowed)
{
    const QString blocked = dir.filePath("blocked");
    // A plain file where the support folder should be makes every path under it unusable; the
    // failure must be printed, not thrown.
    writeFile(blocked, "x");
    LogService service(blocked, [] { return DeviceHeader{}; });
    ::testing::internal::CaptureStdout();
    EXPECT_NO_THROW(service.addToAnalytics(qint64(1), Kind::filesTransferred));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("ANALYTICS ERROR: "), std::string::npos);
}

TEST_F(LoggerAnalytics, OpenAnalyticsCreatesOnlyWhenAsked)
{
    EXPECT_EQ(service.openAnalytics(false), std::nullopt);
    // Asking without create does not even create the telemetry folder.
    EXPECT_FALSE(QDir(telemetry()).exists());

    const auto created = service.openAnalytics(true);
    ASSERT_EQ(created, std::optional<QString>(telemetry("analytics.clog")));
    // A created file is empty, which the next update reads as holding no counts yet.
    EXPECT_EQ(readFile(*created), QByteArray());
    EXPECT_EQ(service.openAnalytics(false), created);

    record(QStringLiteral("png"), Kind::fileType);
    EXPECT_EQ(counts(), R"({"png":1})");
    EXPECT_EQ(service.openAnalytics(true), created); // an existing file is never emptied
    EXPECT_EQ(counts(), R"({"png":1})");
}

} // namespace
} // namespace ovra::logger::test
