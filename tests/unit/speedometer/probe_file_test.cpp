#include <gtest/gtest.h>

#include "core/speedometer/probe_file.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using ovra::speedometer::ProbeFile;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool allZero(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

} // namespace

TEST(ProbeFile, MissingFileIsWrittenWithExactlyFiveMillionZeroBytesAndKept)
{
    ovra::test::TempDataDir dir;
    const ProbeFile probe(dir.path());
    EXPECT_EQ(probe.path(), dir.file("pl.ovra"));
    ASSERT_FALSE(QFileInfo::exists(probe.path()));

    QString error;
    const auto bytes = probe.read(&error);
    ASSERT_TRUE(bytes) << error.toStdString();
    EXPECT_EQ(bytes->size(), 5'000'000);
    EXPECT_TRUE(allZero(*bytes));

    const QByteArray onDisk = readAll(probe.path());
    EXPECT_EQ(onDisk.size(), 5'000'000);
    EXPECT_TRUE(allZero(onDisk));
}

TEST(ProbeFile, AGoodFileIsNotRewritten)
{
    ovra::test::TempDataDir dir;
    const ProbeFile probe(dir.path());
    // Same size, recognisable content: only a rewrite would turn it back into zeros.
    writeAll(probe.path(), QByteArray(ProbeFile::kSize, 'x'));

    QString error;
    const auto bytes = probe.read(&error);
    ASSERT_TRUE(bytes) << error.toStdString();
    EXPECT_EQ(*bytes, QByteArray(ProbeFile::kSize, 'x'));
    EXPECT_EQ(readAll(probe.path()), QByteArray(ProbeFile::kSize, 'x'));
}

// A write cut short (a crash, a full disk) left a short probe: it would make every later
// measurement too fast, so it is replaced.
TEST(ProbeFile, ShortOrLongFileIsReplaced)
{
    for (const qint64 size : {qint64(0), qint64(1'234), ProbeFile::kSize + 1}) {
        ovra::test::TempDataDir dir;
        const ProbeFile probe(dir.path());
        writeAll(probe.path(), QByteArray(size, 'x'));
        QString error;
        ASSERT_TRUE(probe.ensure(&error)) << error.toStdString();
        const QByteArray onDisk = readAll(probe.path());
        EXPECT_EQ(onDisk.size(), ProbeFile::kSize) << size;
        EXPECT_TRUE(allZero(onDisk)) << size;
    }
}

// The support "folder" is a file here, so nothing can be written below it (works as root too).
TEST(ProbeFile, UnwritableFolderIsAnErrorWithItsReason)
{
    ovra::test::TempDataDir dir;
    writeAll(dir.file("support"), "not a folder");
    const ProbeFile probe(dir.file("support"));
    QString error;
    EXPECT_FALSE(probe.read(&error));
    EXPECT_TRUE(error.contains(dir.file("support"))) << error.toStdString();
}
