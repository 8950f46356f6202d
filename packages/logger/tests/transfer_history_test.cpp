/*
 * Checks the transfer history file history.clog, a JSON object keyed by transfer id whose values
 * hold name, id, path and timestamp in that order. getTransferHistory returns entries newest
 * first, the reverse of their order in the file. Recording an existing id replaces its value in
 * place. Damaged content makes both reading and adding fail with Damaged and leaves the file
 * untouched. After any write only history.clog remains in the folder.
 */
#include "logger_fixture.h"

namespace ovra::logger::test {
namespace {

using LoggerHistory = LoggerFixture;

TEST_F(LoggerHistory, FirstRecordingCreatesFolderAndOneMemberObject)
{
    // The folder must be absent, so the first recording has to create it.
    ASSERT_FALSE(QDir(telemetry()).exists());
    service.addToTransferHistory("a.jpg", "id1", "/store/a.jpg");

    // The fixture clock's hour 15 is printed as 03 by the twelve-hour timestamp.
    EXPECT_EQ(readFile(telemetry("history.clog")),
              R"({"id1":{"name":"a.jpg","id":"id1","path":"/store/a.jpg","timestamp":"03:04 on 05/06/2023"}})");
    EXPECT_EQ(service.historyPath(), telemetry("history.clog"));
    EXPECT_EQ(telemetryFiles(), QStringList{"history.clog"}); // no temporary file left behind
}

TEST_F(LoggerHistory, ReturnsNewestFirstAndReplacesInPlace)
{
    service.addToTransferHistory("a.txt", "A", "/s/a.txt");
    // Advancing a minute between recordings gives each entry a distinct timestamp.
    clockTime = clockTime.addSecs(60);
    service.addToTransferHistory("b.txt", "B", "/s/b.txt");
    clockTime = clockTime.addSecs(60);
    service.addToTransferHistory("c.txt", "C", "/s/c.txt");

    const QList<TransferHistoryFile> expected{
        {"c.txt", "C", "/s/c.txt", "03:06 on 05/06/2023"},
        {"b.txt", "B", "/s/b.txt", "03:05 on 05/06/2023"},
        {"a.txt", "A", "/s/a.txt", "03:04 on 05/06/2023"},
    };
    // Newest first, C, B, A, though A was written first.
    EXPECT_EQ(service.getTransferHistory().value(), expected);

    // Recording B again keeps its place between A and C.
    clockTime = clockTime.addSecs(3600);
    // Same id B with a new name, path and time.
    service.addToTransferHistory("b (1).txt", "B", "/s/b (1).txt");
    const QList<TransferHistoryFile> replaced{
        {"c.txt", "C", "/s/c.txt", "03:06 on 05/06/2023"},
        {"b (1).txt", "B", "/s/b (1).txt", "04:06 on 05/06/2023"},
        {"a.txt", "A", "/s/a.txt", "03:04 on 05/06/2023"},
    };
    EXPECT_EQ(service.getTransferHistory().value(), replaced);
    // The file still begins with A, so stored order is oldest first and the replacement did not
    // move B to the end.
    EXPECT_TRUE(readFile(telemetry("history.clog")).startsWith(R"({"A":{"name":"a.txt")"));
}

TEST_F(LoggerHistory, FreshHistoryReadsEmptyAndLeavesEmptyFile)
{
    // Reading a missing history yields an empty list and creates an empty file.
    EXPECT_TRUE(service.getTransferHistory().value().isEmpty());
    EXPECT_EQ(readFile(telemetry("history.clog")), QByteArray());
    // An empty file is a history with no transfer yet, not an error.
    service.addToTransferHistory("a", "x", "/a");
    EXPECT_EQ(service.getTransferHistory().value().size(), 1);
}

TEST_F(LoggerHistory, NonAsciiNamesRoundTrip)
{
    const QString name = QStringLiteral("\u00e9t\u00e9 \u65e5\u672c \"quoted\".jpg");
    service.addToTransferHistory(name, "id", "/s/" + name);
    const auto history = service.getTransferHistory().value();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].name, name);
    EXPECT_EQ(history[0].path, "/s/" + name);
    EXPECT_TRUE(readFile(telemetry("history.clog")).contains(name.toUtf8().replace("\"", "\\\"")));
}

TEST_F(LoggerHistory, TimestampUsesTwelveHourClockWithoutMarker)
{
    const struct {
        QDateTime time;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2023, 6, 5), QTime(15, 4)), "03:04 on 05/06/2023"},
        {QDateTime(QDate(2023, 6, 5), QTime(0, 30)), "12:30 on 05/06/2023"},
        {QDateTime(QDate(2023, 6, 5), QTime(12, 30)), "12:30 on 05/06/2023"},
        {QDateTime(QDate(2023, 6, 5), QTime(11, 59, 59)), "11:59 on 05/06/2023"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 9)), "11:09 on 31/12/2024"},
        {QDateTime(QDate(2024, 1, 1), QTime(1, 0)), "01:00 on 01/01/2024"},
    };
    // Hours 0 and 12 both print as 12 and hour 23 as 11, seconds are dropped, and day and month
    // keep leading zeros, unlike log entry stamps.
    for (const auto& c : cases)
        EXPECT_EQ(LogService::formatHistoryTimestamp(c.time), c.expected) << c.expected;
}

TEST_F(LoggerHistory, UnreadableHistoryFailsBothWaysAndChangesNothing)
{
    // Lacks a closing brace so each case can append a second entry, checking that validation
    // covers every entry and not just the first.
    const QByteArray valid =
        R"({"A":{"name":"a","id":"A","path":"/a","timestamp":"03:04 on 05/06/2023"},)";
    const QByteArray cases[] = {
        "not json",
        R"({"A":{"name":"a")", // truncated
        "[1,2]",
        "   ",
        valid + R"("B":{"name":"b","id":"B","path":"/b"}})",                   // member missing
        valid + R"("B":{"name":"b","id":"B","path":"/b","timestamp":5}})",     // not a text
        valid + R"("B":"b"})",                                                // entry not an object
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        // writeFile truncates, so each case starts from only its own content.
        writeFile(telemetry("history.clog"), content);
        // The write also reports Damaged rather than replacing content it could not read.
        EXPECT_EQ(service.getTransferHistory().error().kind, LogErrorKind::Damaged);
        EXPECT_EQ(service.addToTransferHistory("c", "C", "/c").kind, LogErrorKind::Damaged);
        // The file is byte for byte unchanged after the failed write.
        EXPECT_EQ(readFile(telemetry("history.clog")), content);
        // The failed write leaves no temporary file either.
        EXPECT_EQ(telemetryFiles(), QStringList{"history.clog"});
    }
}

TEST_F(LoggerHistory, ExtraMembersInAnEntryAreTolerated)
{
    // The extra size member is ignored and does not appear in the returned entry.
    writeFile(telemetry("history.clog"),
              R"({"A":{"name":"a","id":"A","path":"/a","timestamp":"t","size":3}})");
    const QList<TransferHistoryFile> expected{{"a", "A", "/a", "t"}};
    EXPECT_EQ(service.getTransferHistory().value(), expected);
}

TEST_F(LoggerHistory, UnwritableSupportDirectoryReachesTheCaller)
{
    const QString blocked = dir.filePath("blocked");
    writeFile(blocked, "x");
    LogService service(blocked, [] { return DeviceHeader{}; });
    // Both the write and the read report Io when the folder cannot be made.
    EXPECT_EQ(service.addToTransferHistory("a", "A", "/a").kind, LogErrorKind::Io);
    EXPECT_EQ(service.getTransferHistory().error().kind, LogErrorKind::Io);
}

TEST(LoggerHistoryEntry, ToMapKeepsDesignedMemberOrder)
{
    const TransferHistoryFile entry{"n", "i", "p", "t"};
    // dump() keeps insertion order, so toMap must insert name, id, path, timestamp in that order;
    // fromMap reverses it exactly.
    EXPECT_EQ(entry.toMap().dump(), R"({"name":"n","id":"i","path":"p","timestamp":"t"})");
    EXPECT_EQ(TransferHistoryFile::fromMap(entry.toMap()), entry);
}

} // namespace
} // namespace ovra::logger::test
