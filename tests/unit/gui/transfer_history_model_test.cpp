/*
 * Tests the text helpers for transfer history rows and the TransferHistoryModel that shows them.
 * The helpers cover sizes, file kinds and tags, tag colours and shortened folder paths. The model
 * loads the stored log asynchronously, newest first, and fills in each row's size and existence
 * only after inspect(). It opens only files that exist and treats an unreadable history file as
 * empty without rewriting it.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/misc/transfer_history_format.h"
#include "ui/misc/transfer_history_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ovra;
using namespace ovra::ui;

TEST(TransferHistoryFormat, SizeTexts)
{
    struct Case {
        qint64 bytes;
        const char* expected;
    };
    // Sizes use steps of 1000, not 1024, and truncate: 1999999 bytes shows as 1 MB. Gigabytes keep
    // three significant digits: 1500000000 gives 1.50 GB, 12345678901 gives 12.3 GB and
    // 123456789012 gives 123 GB.
    const Case cases[] = {
        {0, "0 bytes"},          {999, "999 bytes"},          {1000, "1 KB"},
        {999999, "999 KB"},      {1000000, "1 MB"},           {1999999, "1 MB"},
        {999999999, "999 MB"},   {1000000000, "1.00 GB"},     {1500000000, "1.50 GB"},
        {12345678901, "12.3 GB"}, {123456789012, "123 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeText(c.bytes), c.expected) << c.bytes;
}

TEST(TransferHistoryFormat, KindsTagsAndColours)
{
    struct Case {
        const char* name;
        FileKind kind;
        const char* tag;
    };
    // The kind is matched on the extension without regard to case, and HEIC is not an Image. The
    // tag is the text after the last dot in upper case: archive.tar.gz gives GZ, a name without a
    // dot gives the whole name, and a trailing dot gives an empty tag.
    const Case cases[] = {
        {"a.jpg", FileKind::Image, "JPG"},   {"b.JPEG", FileKind::Image, "JPEG"},
        {"c.tiff", FileKind::Image, "TIFF"}, {"clip.MOV", FileKind::Video, "MOV"},
        {"d.mkv", FileKind::Video, "MKV"},   {"song.flac", FileKind::Audio, "FLAC"},
        {"e.wma", FileKind::Audio, "WMA"},   {"doc.pdf", FileKind::Pdf, "PDF"},
        {"app.apk", FileKind::Apk, "APK"},   {"photo.HEIC", FileKind::Other, "HEIC"},
        {"README", FileKind::Other, "README"}, {"archive.tar.gz", FileKind::Other, "GZ"},
        {"trailing.", FileKind::Other, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileKind(c.name), c.kind) << c.name;
        EXPECT_EQ(tagText(c.name), c.tag) << c.name;
    }
    EXPECT_STREQ(tagColors(FileKind::Image).background, "#7E00DB");
    EXPECT_STREQ(tagColors(FileKind::Image).text, "#FAFAFA");
    EXPECT_STREQ(tagColors(FileKind::Video).background, "#FFCE47");
    EXPECT_STREQ(tagColors(FileKind::Audio).background, "#9349FF");
    EXPECT_STREQ(tagColors(FileKind::Pdf).background, "#3ECD7A");
    EXPECT_STREQ(tagColors(FileKind::Apk).background, "#FF7D76");
    // Other uses a light background with dark text, while Image has light text on purple.
    EXPECT_STREQ(tagColors(FileKind::Other).background, "#FAFAFA");
    EXPECT_STREQ(tagColors(FileKind::Other).text, "#111111");
}

TEST(TransferHistoryFormat, LastTwoParentsOnBothSeparators)
{
    struct Case {
        const char* path;
        PlatformKind kind;
        const char* expected;
    };
    // The result is the first folder, "...", then the two folders holding the file, with the
    // leading separator dropped. /home/me/Downloads/Ovra/a.png has the folders home, me, Downloads
    // and Ovra, which gives "home/.../Downloads/Ovra".
    const Case cases[] = {
        {"/home/me/Downloads/Ovra/a.png", PlatformKind::Linux, "home/.../Downloads/Ovra"},
        {R"(C:\Users\me\Downloads\a.png)", PlatformKind::Windows, R"(C:\...\me\Downloads)"},
        {"/home/me/x/a.png", PlatformKind::MacOS, "home/.../me/x"},
        {"relative/one/two/three/a.png", PlatformKind::Android, "relative/.../two/three"},
        // A backslash is an ordinary character off Windows.
        {R"(/data/in\side/x/y/a.png)", PlatformKind::Linux, R"(data/.../x/y)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastTwoParents(c.path, c.kind), c.expected) << c.path;
}

// Paths with fewer than three folders used to index before the list's start; they now show
// their folders whole.
TEST(TransferHistoryFormat, ShortPathsDoNotIndexBeforeTheStart)
{
    EXPECT_EQ(lastTwoParents("/tmp/a.png", PlatformKind::Linux), "tmp");
    // With two or fewer folders they are joined whole with no ellipsis, and a bare file name or an
    // empty path gives an empty string.
    EXPECT_EQ(lastTwoParents("/home/me/a.png", PlatformKind::Linux), "home/me");
    EXPECT_EQ(lastTwoParents("a.png", PlatformKind::Linux), "");
    EXPECT_EQ(lastTwoParents("", PlatformKind::Linux), "");
    EXPECT_EQ(lastTwoParents(R"(C:\a.png)", PlatformKind::Windows), "C:");
}

namespace {

// Builds one record with an id made from the name and a fixed date text, which reappears in the
// detail role below.
logger::TransferHistoryFile entry(const QString& name, const QString& path)
{
    return {name, QStringLiteral("id-") + name, path, QStringLiteral("14/12/2026 10:00")};
}

QString detail(const TransferHistoryModel& model, int row, int role)
{
    return model.data(model.index(row), role).toString();
}

} // namespace

TEST(TransferHistoryModel, LoadsTheStoredHistoryNewestFirst)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    auto& log = sim.context->log();
    // old.txt is logged first, so newest-first order must put new.png in row 0.
    log.addToTransferHistory(QStringLiteral("old.txt"), QStringLiteral("1"), QStringLiteral("/x/old.txt"));
    log.addToTransferHistory(QStringLiteral("new.png"), QStringLiteral("2"), QStringLiteral("/x/new.png"));
    TransferHistoryModel model(*sim.platform, log);
    // Loading starts in the constructor and finishes later, so the flag is still set right after
    // construction.
    EXPECT_TRUE(model.loading());
    ASSERT_TRUE(test::waitUntil([&] { return !model.loading(); }));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(detail(model, 0, TransferHistoryModel::NameRole), "new.png");
    EXPECT_EQ(detail(model, 0, TransferHistoryModel::TagRole), "PNG");
    EXPECT_EQ(detail(model, 1, TransferHistoryModel::NameRole), "old.txt");
}

TEST(TransferHistoryModel, ExistenceAndSizeArriveAfterTheLookUp)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    const QString present = sim.dir.file(QStringLiteral("a.pdf"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'x'));
    file.close();
    TransferHistoryModel model(*sim.platform, sim.context->log());
    // setEntries supplies rows directly, bypassing the log.
    model.setEntries({entry(QStringLiteral("a.pdf"), present),
                      entry(QStringLiteral("gone.mp4"), sim.dir.file(QStringLiteral("gone.mp4")))});
    // Until a row is inspected its detail is a placeholder.
    EXPECT_EQ(detail(model, 0, TransferHistoryModel::DetailRole), "loading...");
    model.inspect(0);
    model.inspect(1);
    model.inspect(7); // beyond the list: ignored
    // Row 1 is awaited until it leaves Checking, and row 0 until it becomes Present. The look-ups
    // finish on their own time, so each row is waited for separately.
    ASSERT_TRUE(test::waitUntil([&] {
        return model.data(model.index(1), TransferHistoryModel::FileStateRole).toInt()
               != TransferHistoryModel::Checking;
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        return model.data(model.index(0), TransferHistoryModel::FileStateRole).toInt()
               == TransferHistoryModel::Present;
    }));
    // 1500 bytes truncates to "1 KB", and the size is joined to the record's date with " | ".
    EXPECT_EQ(detail(model, 0, TransferHistoryModel::DetailRole), "1 KB | 14/12/2026 10:00");
    EXPECT_EQ(detail(model, 1, TransferHistoryModel::DetailRole), "file moved or deleted");
    // For a missing file, both the detail and the path detail show the same notice.
    EXPECT_EQ(detail(model, 1, TransferHistoryModel::PathDetailRole), "file moved or deleted");
}

TEST(TransferHistoryModel, OnlyAnExistingFileOpens)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    const QString present = sim.dir.file(QStringLiteral("here.txt"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TransferHistoryModel model(*sim.platform, sim.context->log());
    model.setEntries({entry(QStringLiteral("here.txt"), present),
                      entry(QStringLiteral("gone.txt"), sim.dir.file(QStringLiteral("gone.txt")))});
    // Clearing the log leaves only the calls that open() makes to compare below.
    sim.platform->clearCalls();
    EXPECT_TRUE(model.open(0));
    EXPECT_FALSE(model.open(1));
    EXPECT_FALSE(model.open(-1));
    EXPECT_FALSE(model.open(2));
    // Only row 0 reached the platform; the missing file and the rows out of range (-1 and 2)
    // return false without any platform call.
    EXPECT_EQ(sim.platform->calls(), QStringList({QStringLiteral("openFile(%1)").arg(present)}));
}

TEST(TransferHistoryModel, AnUnreadableHistoryShowsEmptyAndIsLeftAlone)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    auto& log = sim.context->log();
    // The log's folder may not exist yet, so it is created before the unparseable file is written.
    QDir().mkpath(QFileInfo(log.historyPath()).path());
    QFile file(log.historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    TransferHistoryModel model(*sim.platform, log);
    ASSERT_TRUE(test::waitUntil([&] { return !model.loading(); }));
    EXPECT_EQ(model.rowCount(), 0);
    QFile after(log.historyPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The unparseable history stays byte for byte as it was; the model does not replace it with an
    // empty list.
    EXPECT_EQ(after.readAll(), "{not json");
}
