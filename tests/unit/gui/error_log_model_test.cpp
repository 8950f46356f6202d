/*
 * Tests ErrorLogModel, which shows the log file with its entries newest first. The model starts
 * with "Loading..." and reports loaded() only after its read completes, so each test polls with
 * waitUntil. A cleared log reads "Empty!", an unreadable one reads "Failed to load log.", and a
 * missing log file gets created. Clearing takes two taps: the first only arms a confirmation and
 * relabels the button, and the second empties the file.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "log_entry.h"
#include "ui/settings/error_log_model.h"

#include <QDir>
#include <QFile>

using namespace ovra;
using ovra::ui::ErrorLogModel;

TEST(ErrorLogModel, FormatPutsTheNewestEntryFirst)
{
    struct Case {
        const char* content;
        const char* expected;
    };
    // The expected strings match splitting the text on line breaks and joining the pieces in
    // reverse with a blank line between them. For example, "\nA\nB\nC" splits into "", A, B, C and
    // reverses to "C\n\nB\n\nA\n\n"; a lone "\n" gives two empty pieces and so "\n\n".
    const Case cases[] = {
        // Three entries written after a clear: each starts with a line break.
        {"\nA\nB\nC", "C\n\nB\n\nA\n\n"},
        {"only", "only"},
        {"\n", "\n\n"},
        {"head1\nhead2\nE", "E\n\nhead2\n\nhead1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorLogModel::format(QString::fromUtf8(c.content)), QString::fromUtf8(c.expected))
            << c.content;
}

TEST(ErrorLogModel, LoadingThenTheLogNewestFirst)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    auto& log = sim.context->log();
    // The file is cleared first and then overwritten with known content, so only those three
    // entries reach the model.
    log.clearLog();
    QFile file(log.logPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\nA\nB\nC");
    file.close();
    ErrorLogModel model(log);
    // Construction returns before the read finishes, so at this point the placeholder text is the
    // only thing that can show.
    EXPECT_FALSE(model.loaded());
    EXPECT_EQ(model.text(), "Loading...");
    ASSERT_TRUE(test::waitUntil([&] { return model.loaded(); }));
    EXPECT_EQ(model.text(), "C\n\nB\n\nA\n\n");
}

TEST(ErrorLogModel, AClearedLogReadsEmpty)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    sim.context->log().clearLog();
    ErrorLogModel model(sim.context->log());
    ASSERT_TRUE(test::waitUntil([&] { return model.loaded(); }));
    EXPECT_EQ(model.text(), "Empty!");
}

TEST(ErrorLogModel, OpeningWithoutALogCreatesItsHeader)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    sim.settings().set(settings::Id, QStringLiteral("device-1"));
    // A fresh data directory has no log yet. The model's read must create the file with some
    // content, so its text is neither the empty nor the failure message.
    ASSERT_FALSE(QFile::exists(sim.context->log().logPath()));
    ErrorLogModel model(sim.context->log());
    ASSERT_TRUE(test::waitUntil([&] { return model.loaded(); }));
    EXPECT_TRUE(QFile::exists(sim.context->log().logPath()));
    EXPECT_NE(model.text(), "Empty!");
    EXPECT_NE(model.text(), "Failed to load log.");
}

TEST(ErrorLogModel, AnUnopenableLogReadsFailed)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    // A folder where the log file should be: it can be neither read nor made.
    ASSERT_TRUE(QDir().mkpath(sim.context->log().logPath()));
    ErrorLogModel model(sim.context->log());
    ASSERT_TRUE(test::waitUntil([&] { return model.loaded(); }));
    EXPECT_EQ(model.text(), "Failed to load log.");
}

TEST(ErrorLogModel, TheFirstTapOnlyAsksTheSecondClears)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    auto& log = sim.context->log();
    log.writeToLog(logger::LogEntry{QStringLiteral("FILE_TRANSFER_HOST"), QStringLiteral("boom"),
                            QDateTime::currentDateTime()});
    ErrorLogModel model(log);
    ASSERT_TRUE(test::waitUntil([&] { return model.loaded(); }));
    EXPECT_EQ(model.clearLabel(), "Clear log");
    // The first tap returns false and only sets confirming; the file still holds the entry until
    // the second tap returns true.
    EXPECT_FALSE(model.clearTapped());
    EXPECT_TRUE(model.confirming());
    EXPECT_EQ(model.clearLabel(), "Confirm?");
    QFile before(log.logPath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_TRUE(before.readAll().contains("boom"));
    EXPECT_TRUE(model.clearTapped());
    QFile after(log.logPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll().isEmpty());
}
