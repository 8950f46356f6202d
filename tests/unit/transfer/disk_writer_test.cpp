#include <gtest/gtest.h>

#include "core/file_transfer/disk_writer.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace ovra;
using namespace std::chrono_literals;

namespace {

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed) & 0xff);
    return data;
}

std::optional<int> finishAndWait(DiskWriter& writer)
{
    std::optional<int> result;
    writer.finish([&](int error) { result = error; });
    test::waitUntil([&] { return result.has_value(); });
    return result;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// A disk slower than the network: the writer reports full, the caller stops, and drained()
// lets it go on; every byte arrives in order.
TEST(DiskWriter, FullBacklogIsReportedAndDrainedSignalsWhenTheDiskCatchesUp)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    DiskWriter writer;
    int drained = 0;
    QObject::connect(&writer, &DiskWriter::drained, [&] { ++drained; });

    QByteArray expected;
    int seed = 0;
    while (!writer.full()) {
        const QByteArray data = pattern(256 * 1024, seed++);
        expected += data;
        writer.write(fds[1], data);
    }
    ASSERT_GE(expected.size(), DiskWriter::maxBacklog);

    // The pipe holds far less than the backlog: the worker is stuck until this side reads.
    QByteArray got;
    char buffer[65536];
    while (got.size() < expected.size()) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, n);
    }
    EXPECT_EQ(finishAndWait(writer), 0);
    EXPECT_FALSE(writer.full());
    EXPECT_EQ(writer.backlog(), 0);
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(drained, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

// A full disk fails the file with its errno; the rest of that file is not written, and the
// next file starts clean. Small files are written by finish() itself, larger ones by the worker.
TEST(DiskWriter, FirstWriteErrorFailsTheFileAndTheNextFileStartsClean)
{
    for (const qsizetype piece : {qsizetype(3), qsizetype(DiskWriter::inlineFileLimit)}) {
        test::TempDataDir dir;
        std::atomic<int> calls{0};
        DiskWriter writer;
        writer.setWriteFunction([&](int fd, const char* data, qint64 size) {
            if (++calls == 2)
                return ENOSPC;
            return ::write(fd, data, size_t(size)) == size ? 0 : errno;
        });
        QString error;
        part_file::PartFile first = part_file::create(dir.path(), &error);
        ASSERT_TRUE(first.isOpen()) << error.toStdString();
        for (int i = 0; i < 3; ++i)
            writer.write(first.handle(), pattern(piece, i));
        EXPECT_EQ(finishAndWait(writer), ENOSPC) << piece;
        EXPECT_EQ(calls, 2) << piece;  // the third piece was dropped
        EXPECT_EQ(writer.backlog(), 0);

        part_file::PartFile second = part_file::create(dir.path(), &error);
        const QByteArray next = pattern(piece * 2, 7);
        writer.write(second.handle(), next);
        EXPECT_EQ(finishAndWait(writer), 0) << piece;
        EXPECT_EQ(writer.error(), 0);
        EXPECT_TRUE(readAll(second.path()) == next) << piece;
    }
}

// Giving up a file while a slow disk still has megabytes of it queued must neither wait for
// the disk nor leave the part file behind.
TEST(DiskWriter, DiscardRemovesThePartFileAtOnceAndClosesItAfterTheQueue)
{
    test::TempDataDir dir;
    constexpr int kPieces = 20;
    std::atomic<int> written{0};
    DiskWriter writer;
    writer.setWriteFunction([&](int fd, const char* data, qint64 size) {
        std::this_thread::sleep_for(20ms);
        ++written;
        return ::write(fd, data, size_t(size)) == size ? 0 : errno;
    });
    QString error;
    part_file::PartFile file = part_file::create(dir.path(), &error);
    ASSERT_TRUE(file.isOpen());
    const QString path = file.path();
    const int fd = file.handle();
    for (int i = 0; i < kPieces; ++i)
        writer.write(fd, pattern(256 * 1024, i));

    writer.discard(std::move(file));
    EXPECT_FALSE(QFile::exists(path));
    // The main loop goes on while the disk works through the queue.
    const auto writtenAtProbe = test::sampleOnNextLoopTurn([&] { return int(written); });
    ASSERT_TRUE(writtenAtProbe);
    EXPECT_LT(*writtenAtProbe, kPieces);
    EXPECT_TRUE(test::waitUntil([&] { return written == kPieces && writer.backlog() == 0; }));
    // Closed once the worker was past it.
    EXPECT_TRUE(test::waitUntil([&] { return ::fcntl(fd, F_GETFD) == -1; }));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A receiver stopped in the middle of a file ends its writer without waiting for the queue.
TEST(DiskWriter, DestroyingTheWriterDropsTheQueue)
{
    std::atomic<int> written{0};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        DiskWriter writer;
        writer.setWriteFunction([&](int, const char*, qint64) {
            std::this_thread::sleep_for(20ms);
            ++written;
            return 0;
        });
        for (int i = 0; i < 100; ++i)
            writer.write(fds[1], pattern(DiskWriter::inlineFileLimit + 1, i));
        test::waitUntil([&] { return written > 0; });
    }
    EXPECT_LT(written, 100);
    ::close(fds[0]);
    ::close(fds[1]);
}
