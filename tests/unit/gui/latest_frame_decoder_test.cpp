/*
 * Tests a decoder that reads pictures away from the calling thread and keeps at most one picture
 * waiting, with each newer submission replacing it. SlowReader builds a reader that sleeps, counts
 * its reads and notes whether it ran on the test's thread. A QSignalSpy collects the string lists
 * carried by the decoded signal, and results flattens them. Timed waits let the tests submit while
 * a read is in progress, clear during a read, or destroy the decoder during a read.
 */
#include <gtest/gtest.h>

#include "ui/qr/latest_frame_decoder.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using ovra::ui::LatestFrameDecoder;

namespace {

// Pictures told apart by their width; the slowed reader answers with the width it read.
QImage picture(int width)
{
    QImage image(width, 4, QImage::Format_Grayscale8);
    image.fill(0);
    return image;
}

struct SlowReader {
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> onMainThread = std::make_shared<std::atomic<bool>>(false);

    // The callable captures the counters by shared_ptr, so they stay readable by the test after
    // the decoder's thread has used them. main is the thread that called decode, which here is the
    // test thread.
    ovra::ui::QrDecode decode(std::chrono::milliseconds pause) const
    {
        QThread* main = QThread::currentThread();
        return [reads = reads, onMain = onMainThread, pause, main](const QImage& image) {
            if (QThread::currentThread() == main)
                *onMain = true;
            QThread::msleep(static_cast<unsigned long>(pause.count()));
            ++*reads;
            // Answering with the width lets each test tell which submitted picture was read.
            return QStringList{QString::number(image.width())};
        };
    }
};

QStringList results(const QSignalSpy& spy)
{
    QStringList texts;
    for (const auto& call : spy)
        texts << call.at(0).toStringList();
    return texts;
}

TEST(LatestFrameDecoder, ReadsOnItsOwnThreadAndSkipsToTheNewestPicture)
{
    SlowReader reader;
    LatestFrameDecoder decoder(reader.decode(std::chrono::milliseconds(200)));
    QSignalSpy decoded(&decoder, &LatestFrameDecoder::decoded);
    decoder.submit(picture(1));
    EXPECT_TRUE(decoder.busy());
    QTest::qWait(50);  // the first is being read
    // Picture 1 takes 200 ms. Pictures 2, 3 and 4 arrive during that read, each replacing the
    // last, and then 5 replaces 4. So only 1 and 5 are read, which gives two reads and two
    // results.
    for (int width = 2; width <= 4; ++width)
        decoder.submit(picture(width));
    QTest::qWait(20);
    decoder.submit(picture(5));
    QTRY_COMPARE_WITH_TIMEOUT(decoded.count(), 2, 5000);
    QTest::qWait(300);  // nothing else is on its way
    EXPECT_EQ(results(decoded), (QStringList{"1", "5"}));
    EXPECT_EQ(reader.reads->load(), 2);
    EXPECT_FALSE(reader.onMainThread->load());
    EXPECT_FALSE(decoder.busy());
}

TEST(LatestFrameDecoder, ClearDropsTheWaitingPictureAndTheResultOnItsWay)
{
    SlowReader reader;
    LatestFrameDecoder decoder(reader.decode(std::chrono::milliseconds(150)));
    QSignalSpy decoded(&decoder, &LatestFrameDecoder::decoded);
    decoder.submit(picture(1));
    decoder.submit(picture(2));
    // Clear comes while picture 1 is still being read, so both its coming result and the waiting
    // picture 2 must be dropped.
    decoder.clear();
    QTest::qWait(400);
    EXPECT_TRUE(decoded.isEmpty());
    EXPECT_EQ(reader.reads->load(), 1);  // the waiting picture was never read
    // Reading goes on with what comes next.
    decoder.submit(picture(3));
    QTRY_COMPARE_WITH_TIMEOUT(decoded.count(), 1, 5000);
    EXPECT_EQ(results(decoded), QStringList{"3"});
}

TEST(LatestFrameDecoder, DestroyedWhileReadingWaitsForTheReaderAndTellsNothing)
{
    SlowReader reader;
    QObject listener;
    bool told = false;
    {
        LatestFrameDecoder decoder(reader.decode(std::chrono::milliseconds(200)));
        QObject::connect(&decoder, &LatestFrameDecoder::decoded, &listener, [&] { told = true; });
        decoder.submit(picture(1));
        decoder.submit(picture(2));
        // At 50 ms picture 1 is being read when the scope ends and destroys the decoder.
        QTest::qWait(50);
    }
    EXPECT_EQ(reader.reads->load(), 1);  // finished before the decoder was gone
    QTest::qWait(100);
    EXPECT_FALSE(told);
}

} // namespace
