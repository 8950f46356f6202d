/*
 * Checks how LogService writes the error log log.clog in the telemetry folder of the fixture's
 * support directory. The device header is written only when the file is created, and each entry is
 * appended with a leading newline. An entry's time comes from the entry itself, or from the
 * fixture clock when the entry has none. Counting headerReads shows the header source is asked
 * once per created file. In the failure cases, a header source that throws yields
 * LogErrorKind::Header and a folder that cannot be made yields LogErrorKind::Io, while report()
 * still returns normally.
 */
#include "logger_fixture.h"

namespace ovra::logger::test {
namespace {

// Expected formatHeader output for the fixture's DeviceHeader; it ends without a newline, so the
// first entry's leading newline puts it on the next line.
const QByteArray kHeader = "--------------\n\nDEVICE ID: dev-42\nDEVICE MODEL: Pixel 7\n"
                           "PLATFORM: Android\nVERSION INSTALLED: EA2.1.0\n\n--------------";

// Gives each entry an explicit local date and time, so the expected text does not depend on the
// fixture clock.
LogEntry entryAt(const QString& source, const QString& message, QDate date, QTime time)
{
    return LogEntry{source, message, QDateTime(date, time)};
}

using LoggerErrorLog = LoggerFixture;

TEST_F(LoggerErrorLog, FirstEntryCreatesFolderHeaderAndEntryOnNewLine)
{
    // The folder must not exist yet, so the write has to create it as well as the file.
    ASSERT_FALSE(QDir(telemetry()).exists());
    service.writeToLog(entryAt("FILE_TRANSFER_HOST", "Connection reset", QDate(2023, 6, 5),
                               QTime(9, 5, 7)));

    EXPECT_EQ(readFile(telemetry("log.clog")),
              kHeader + "\n(5/6/2023) [9:5:7]: FILE_TRANSFER_HOST: Connection reset");
    // logPath() names the same file that was just written.
    EXPECT_EQ(service.logPath(), telemetry("log.clog"));
}

TEST_F(LoggerErrorLog, EntriesAppendInOrderAndHeaderIsReadOnlyOnCreation)
{
    // Two entries straddle a year boundary, and the second message's embedded newline is written
    // as is, not escaped.
    service.writeToLog(entryAt("GET_IP", "no interface", QDate(2023, 12, 31), QTime(23, 59, 59)));
    service.writeToLog(entryAt("SUPABASE_STORAGE", "line one\nline two", QDate(2024, 1, 1),
                               QTime(0, 0, 0)));

    EXPECT_EQ(readFile(telemetry("log.clog")),
              kHeader + "\n(31/12/2023) [23:59:59]: GET_IP: no interface"
                        "\n(1/1/2024) [0:0:0]: SUPABASE_STORAGE: line one\nline two");
    // Two writes but one header read: the header source is asked only when the file is created.
    EXPECT_EQ(headerReads, 1);
}

TEST_F(LoggerErrorLog, NonAsciiMessageIsStoredAsUtf8Unchanged)
{
    // Mixes accented Latin, CJK and a character outside the basic plane, which is a surrogate pair
    // in UTF-16.
    const QString message = QStringLiteral("Cannot store \u00e9t\u00e9_\u65e5\u672c.jpg \U0001F600");
    service.writeToLog(entryAt("FILE_TRANSFER_HOST", message, QDate(2023, 6, 5), QTime(9, 5, 7)));

    const QString text = QString::fromUtf8(readFile(telemetry("log.clog")));
    // Decoding the file as UTF-8 and matching the tail shows the text survived the encoding
    // unchanged.
    EXPECT_TRUE(text.endsWith(": FILE_TRANSFER_HOST: " + message)) << text.toStdString();
}

TEST_F(LoggerErrorLog, PercentSignsInSourceAndMessageAreKeptLiterally)
{
    // Placeholder-looking text must not be substituted a second time.
    const LogEntry entry = entryAt("FILE_SELECT", "100%1 done %2", QDate(2023, 6, 5), QTime(9, 5, 7));
    // formatLogEntry is static, so the formatting is checked without touching any file.
    EXPECT_EQ(LogService::formatLogEntry(entry), "\n(5/6/2023) [9:5:7]: FILE_SELECT: 100%1 done %2");
}

TEST_F(LoggerErrorLog, ReportWritesAnEntryStampedByTheClock)
{
    // report() takes no time, so the stamp comes from the clock installed through setClock in
    // SetUp.
    clockTime = QDateTime(QDate(2023, 6, 5), QTime(9, 5, 7));
    service.report("USER_DATA", "damaged");
    EXPECT_EQ(readFile(telemetry("log.clog")), kHeader + "\n(5/6/2023) [9:5:7]: USER_DATA: damaged");
}

TEST_F(LoggerErrorLog, EntryWithoutTimeTakesTheClock)
{
    clockTime = QDateTime(QDate(2023, 6, 5), QTime(9, 5, 7));
    // A default QDateTime is invalid, and writeToLog stamps such an entry with the clock instead.
    service.writeToLog(LogEntry{"GET_IP", "x", QDateTime()});
    EXPECT_TRUE(readFile(telemetry("log.clog")).endsWith("\n(5/6/2023) [9:5:7]: GET_IP: x"));
}

TEST_F(LoggerErrorLog, OpenLogCreatesHeaderOnlyOnce)
{
    // openLog() with no argument creates the file, so value() is present and the new file holds
    // only the header.
    const QString path = service.openLog().value();
    EXPECT_EQ(path, telemetry("log.clog"));
    EXPECT_EQ(readFile(path), kHeader);
    EXPECT_EQ(service.openLog().value(), path);
    // With false the existing path is still returned; the argument only decides whether a missing
    // file is created.
    EXPECT_EQ(service.openLog(false), std::optional<QString>(path));
    EXPECT_EQ(readFile(path), kHeader);
    // Three opens still give one header read.
    EXPECT_EQ(headerReads, 1);
}

TEST_F(LoggerErrorLog, OpenWithoutCreateOnFreshDeviceReturnsNothingAndCreatesNothing)
{
    // On a missing file, openLog(false) returns nullopt without making the folder or asking for
    // the header.
    EXPECT_EQ(service.openLog(false), std::nullopt);
    EXPECT_FALSE(QDir(telemetry()).exists());
    EXPECT_EQ(headerReads, 0);
}

TEST_F(LoggerErrorLog, ClearLeavesEmptyFileAndLaterEntriesHaveNoHeader)
{
    service.writeToLog(entryAt("GET_IP", "before", QDate(2023, 6, 5), QTime(9, 5, 7)));
    // clearLog truncates to zero bytes rather than removing the file, so openLog(false) still
    // finds it.
    service.clearLog();
    EXPECT_EQ(readFile(telemetry("log.clog")), QByteArray());
    EXPECT_EQ(service.openLog(false), std::optional<QString>(telemetry("log.clog")));

    service.writeToLog(entryAt("GET_IP", "after", QDate(2023, 6, 5), QTime(9, 5, 8)));
    // The empty file counts as existing, so no header precedes the next entry.
    EXPECT_EQ(readFile(telemetry("log.clog")), "\n(5/6/2023) [9:5:8]: GET_IP: after");
    // Only log.clog is in the folder, so clearing leaves no other file behind.
    EXPECT_EQ(telemetryFiles(), QStringList{"log.clog"});
}

TEST_F(LoggerErrorLog, ClearWithoutLogLeavesEmptyFile)
{
    // Clearing before any log exists still leaves an empty file, and therefore its folder.
    service.clearLog();
    EXPECT_EQ(readFile(telemetry("log.clog")), QByteArray());
}

TEST_F(LoggerErrorLog, DeletedLogStartsOverWithNewHeader)
{
    service.writeToLog(entryAt("GET_IP", "one", QDate(2023, 6, 5), QTime(9, 5, 7)));
    ASSERT_TRUE(QFile::remove(telemetry("log.clog"))); // as after a daily upload
    service.writeToLog(entryAt("GET_IP", "two", QDate(2023, 6, 5), QTime(9, 5, 8)));
    EXPECT_EQ(readFile(telemetry("log.clog")), kHeader + "\n(5/6/2023) [9:5:8]: GET_IP: two");
    // One header read per creation of the file: once at first, once after the removal.
    EXPECT_EQ(headerReads, 2);
}

TEST_F(LoggerErrorLog, FailingHeaderSourceFailsTheWriteAndCreatesNothing)
{
    // A version name too short for a channel makes the header unbuildable.
    LogService broken(dir.path(), []() -> DeviceHeader { throw std::invalid_argument("short version"); });
    // The LogResult carries both the Header kind and the thrown exception's text in its message.
    const LogResult written = broken.writeToLog(entryAt("GET_IP", "x", QDate(2023, 6, 5), QTime(9, 5, 7)));
    EXPECT_EQ(written.kind, LogErrorKind::Header);
    EXPECT_TRUE(written.message.contains("short version")) << written.message.toStdString();
    // Opening with creation fails with the same kind.
    EXPECT_EQ(broken.openLog().error().kind, LogErrorKind::Header);
    // Compared as an optional, the failed open equals nullopt.
    EXPECT_EQ(broken.openLog(true), std::nullopt);
    broken.report("GET_IP", "x"); // the log's own failure stays inside
    // None of the failed calls leaves a file behind.
    EXPECT_FALSE(QFileInfo::exists(telemetry("log.clog")));
}

TEST_F(LoggerErrorLog, UnwritableSupportDirectoryReachesTheCaller)
{
    // A plain file where the support directory should be: no folder can be made below it.
    const QString blocked = dir.filePath("blocked");
    // A file named blocked exists before the service is built on that path, so the telemetry
    // folder below it cannot be made.
    writeFile(blocked, "x");
    LogService service(blocked, [] { return DeviceHeader{}; });
    // Every file call reports Io, report() returns without throwing, and openLog(false) finds
    // nothing.
    EXPECT_EQ(service.writeToLog(LogEntry{"GET_IP", "x", QDateTime::currentDateTime()}).kind, LogErrorKind::Io);
    EXPECT_EQ(service.clearLog().kind, LogErrorKind::Io);
    service.report("GET_IP", "x");
    EXPECT_EQ(service.openLog(false), std::nullopt);
}

} // namespace
} // namespace ovra::logger::test
