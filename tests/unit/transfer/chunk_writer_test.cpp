/*
 * Tests ChunkWriter, which writes byte chunks to a file descriptor, reports through full() when
 * its queue reaches maxBacklog, and emits drained once the reader has caught up. The first test
 * overfills a pipe and then reads every byte back in order. The second shows that a write error is
 * held until finish() hands it over once, and that cancel() keeps a dropped file's error from
 * reaching the next file.
 */
#include <gtest/gtest.h>

#include "core/file_transfer/chunk_writer.h"
#include "test_support.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace ovra;
using namespace std::chrono_literals;

namespace {

// Deterministic bytes: byte i is (i*31 + seed) mod 256, so byte 2 with seed 1 is 63. Pieces with
// different seeds differ, so a reordering shows up in the final comparison.
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed) & 0xff);
    return data;
}

} // namespace

// A reader slower than the network: the writer reports full, the caller stops, and drained()
// lets it go on; every byte arrives in order.
TEST(ChunkWriter, FullBacklogIsReportedAndDrainedSignalsWhenTheDiskCatchesUp)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ChunkWriter writer;
    int drained = 0;
    QObject::connect(&writer, &ChunkWriter::drained, [&] { ++drained; });

    QByteArray expected;
    const qsizetype piece = 256 * 1024;
    int seed = 0;
    // Queues 256 KiB pieces until full() turns true. Nothing is read meanwhile, so the pipe fills
    // and the rest waits in the writer.
    while (!writer.full()) {
        const QByteArray data = pattern(piece, seed++);
        expected += data;
        writer.write(fds[1], data);
    }
    ASSERT_GE(expected.size(), ChunkWriter::maxBacklog);

    QByteArray got;
    char buffer[65536];
    while (got.size() < expected.size()) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, n);
    }
    // finish() is called only after every byte was read. drained is awaited with waitUntil because
    // it can be delivered after finish() returns, and it must fire exactly once.
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_FALSE(writer.full());
    EXPECT_TRUE(got == expected);
    EXPECT_TRUE(test::waitUntil([&] { return drained == 1; }, 5s));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ChunkWriter, FirstWriteErrorIsKeptUntilFinishAndTheRestOfTheFileIsDropped)
{
    // Every write to /dev/full fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ChunkWriter writer;
    writer.write(full, "abc");
    writer.write(full, "def");
    EXPECT_EQ(writer.finish(), ENOSPC);
    EXPECT_EQ(writer.error(), 0);  // finish() hands the error over once

    test::TempDataDir dir;
    QFile file(dir.file("next"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    writer.write(full, "lost");
    writer.cancel();  // a cancelled file's error does not reach the next one
    writer.write(file.handle(), "next file");
    EXPECT_EQ(writer.finish(), 0);
    file.close();
    ::close(full);
    QFile check(dir.file("next"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "next file");
}
