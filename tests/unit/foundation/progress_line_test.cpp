/*
 * Checks the progress line's layout of bar, percent, sizes, speed and time left, and its time and
 * size texts.
 */
#include <gtest/gtest.h>

#include "cli/progress_line.h"

using namespace ovra::cli;

TEST(ProgressLine, ShowsPercentBytesSpeedAndEta)
{
    // 420 MB of 1 GB fills 4 of 10 bar cells; 580 MB left at 310.5 MB/s is about 1.9 s, shown
    // rounded up as 0:02.
    EXPECT_EQ(progressLine(420'000'000, 1'000'000'000, 310'500'000, 10),
              "[####------]  42%  420.0 MB / 1.0 GB  310.5 MB/s  ETA 0:02");
    EXPECT_EQ(progressLine(0, 0, 0, 4), "[####] 100%  0 B / 0 B  0.0 MB/s  ETA --:--");
    // A body longer than announced never draws past the end of the bar.
    EXPECT_EQ(progressLine(12, 10, 1e6, 4).left(11), "[####] 100%");
}

TEST(ProgressLine, EtaAndSizes)
{
    // 59.2 s also rounds up, to 1:00.
    EXPECT_EQ(etaText(59.2), "1:00");
    EXPECT_EQ(etaText(3725), "1:02:05");
    EXPECT_EQ(etaText(-1), "--:--");
    EXPECT_EQ(humanBytes(999), "999 B");
    EXPECT_EQ(humanBytes(1'500'000), "1.5 MB");
}
