/*
 * Checks ElapsedCounter, which reads milliseconds from a clock it is given and reports the time
 * since start rounded down to whole 10 ms steps. stop freezes that value and start resets it to
 * zero. FakeClock returns its mutable `now`, so each test sets the time by changing that field.
 */
#include <gtest/gtest.h>

#include "core/speedometer/elapsed_counter.h"

using ovra::speedometer::ElapsedCounter;

namespace {

struct FakeClock {
    // A non-zero start value, so the counter has to measure from start and not from zero; 500 ms
    // backwards also stays positive.
    qint64 now = 50'000;
    ElapsedCounter::Clock clock()
    {
        // The lambda captures `this`, so the FakeClock must outlive any counter that uses it.
        return [this] { return now; };
    }
};

} // namespace

TEST(ElapsedCounter, CountsWholeTenMillisecondSteps)
{
    const struct {
        qint64 elapsedMs;
        qint64 expected;
    } cases[] = {
        {0, 0}, {9, 0}, {10, 10}, {19, 10}, {1234, 1230}, {1239, 1230}, {1240, 1240}, {600'005, 600'000},
    };
    for (const auto& c : cases) {
        FakeClock time;
        ElapsedCounter counter(time.clock());
        counter.start();
        time.now += c.elapsedMs;
        EXPECT_EQ(counter.value(), c.expected) << c.elapsedMs << " ms";
        // stop returns the same rounded value that value reported.
        EXPECT_EQ(counter.stop(), c.expected) << c.elapsedMs << " ms";
    }
}

TEST(ElapsedCounter, StopFreezesTheCountAndStartResetsIt)
{
    FakeClock time;
    ElapsedCounter counter(time.clock());
    counter.start();
    time.now += 2'345;
    EXPECT_EQ(counter.stop(), 2'340);
    // Time passing after stop leaves the count at 2340, and a second stop changes nothing.
    time.now += 10'000;
    EXPECT_FALSE(counter.isRunning());
    EXPECT_EQ(counter.value(), 2'340);
    EXPECT_EQ(counter.stop(), 2'340);

    // start begins again at zero: 25 ms later the count is 20.
    counter.start();
    EXPECT_EQ(counter.value(), 0);
    time.now += 25;
    EXPECT_EQ(counter.value(), 20);
}

// A clock that steps backwards (it never should) must not produce a negative answer.
TEST(ElapsedCounter, NeverNegative)
{
    FakeClock time;
    ElapsedCounter counter(time.clock());
    counter.start();
    // The clock moves 500 ms backwards, and the count is clamped to 0.
    time.now -= 500;
    EXPECT_EQ(counter.stop(), 0);
}
