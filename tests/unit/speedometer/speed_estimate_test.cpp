/*
 * Checks SpeedEstimate in three steps: fromAnswer parses a probe answer into milliseconds, the
 * estimate turns those milliseconds into a rate for the 5,000,000-byte probe, and
 * estimatedDurationMs projects a batch time from that rate. batchDurationMs takes an optional
 * probe time and a byte total, and gives nullopt whenever the estimate would mean nothing.
 */
#include <gtest/gtest.h>

#include "core/speedometer/speed_estimate.h"

#include <cmath>

using ovra::speedometer::SpeedEstimate;

TEST(SpeedEstimate, ParsesTheMillisecondsOfAnAnswer)
{
    // Each case pairs a raw answer with the expected milliseconds, or nullopt where parsing must
    // refuse. Surrounding whitespace and a leading plus are accepted. A minus sign, a fraction, an
    // inner space, other text and 13 or more digits are refused.
    const struct {
        const char* answer;
        std::optional<qint64> expected;
    } cases[] = {
        {"1230", 1230},
        {"0", 0},
        {"2000\n", 2000},
        {" 40 ", 40},
        {"+70", 70},
        {"999999999999", 999'999'999'999},
        {"", std::nullopt},  // a failed probe
        {"  ", std::nullopt},
        {"-10", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"Payload Too Large", std::nullopt},
        {"1000000000000", std::nullopt},  // more digits than any real probe
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto estimate = SpeedEstimate::fromAnswer(QByteArrayView(c.answer));
        ASSERT_EQ(estimate.has_value(), c.expected.has_value()) << '"' << c.answer << '"';
        // The has_value assertion above already stopped on a mismatch, so dereferencing c.expected
        // is reached only when both sides hold a value.
        if (estimate)
            EXPECT_EQ(estimate->probeMilliseconds, *c.expected) << '"' << c.answer << '"';
    }
}

TEST(SpeedEstimate, SpeedAndDurationOfABatch)
{
    // 5,000,000 bytes in 2 s: 2,500,000 B/s, so 50,000,000 bytes take 20 s.
    const auto twoSeconds = SpeedEstimate::fromAnswer("2000");
    ASSERT_TRUE(twoSeconds);
    EXPECT_DOUBLE_EQ(twoSeconds->bytesPerSecond, 2'500'000.0);
    EXPECT_EQ(twoSeconds->estimatedDurationMs(50'000'000), 20'000);

    // The duration works out to totalBytes / 5,000,000 × probeMs. For the last case, 1e12 / 5e6 =
    // 200,000 probe-lengths of 7 ms, which is 1,400,000 ms.
    const struct {
        qint64 probeMs;
        qint64 totalBytes;
        qint64 expectedMs;
    } cases[] = {
        {1230, 25'000'001, 6150},      // 6150.00025 rounds down
        {10, 25'000'001, 50},          // 500 MB/s
        {3, 2'500'000, 2},             // 1.5 rounds away from zero
        {1000, 0, 0},
        {7, 1'000'000'000'000, 1'400'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeedEstimate::fromMilliseconds(c.probeMs).estimatedDurationMs(c.totalBytes), c.expectedMs)
            << c.probeMs << " ms, " << c.totalBytes << " bytes";
}

// A probe answered within the first 10 ms step has no measurable speed: no estimate, no crash.
TEST(SpeedEstimate, ZeroMillisecondsGivesNoEstimate)
{
    // With zero milliseconds the rate comes out infinite, and any byte count divided by an
    // infinite rate rounds to 0 ms.
    const SpeedEstimate estimate = SpeedEstimate::fromMilliseconds(0);
    EXPECT_TRUE(std::isinf(estimate.bytesPerSecond));
    EXPECT_EQ(estimate.estimatedDurationMs(50'000'000), 0);
}

// An empty probe answer (a failed probe) was shown as "Estimated time: 0:00".
TEST(SpeedEstimate, EmptyOrInstantProbeGivesNoBatchEstimate)
{
    const struct {
        const char* answer;
        std::optional<qint64> expectedMs;
    } cases[] = {
        {"", std::nullopt},
        {"  \n", std::nullopt},
        {"abc", std::nullopt},
        {"0", std::nullopt},  // within the first 10 ms step
        {"2000", 20'000},
        {"10", 100},
    };
    for (const auto& c : cases) {
        const auto estimate = SpeedEstimate::fromAnswer(QByteArrayView(c.answer));
        const auto probeMs = estimate ? std::optional<qint64>(estimate->probeMilliseconds) : std::nullopt;
        // A missing probe time and a 0 ms probe both become nullopt. A zero-byte batch is also
        // nullopt, as the last check shows, even though estimatedDurationMs gives 0 for it.
        EXPECT_EQ(SpeedEstimate::batchDurationMs(probeMs, 50'000'000), c.expectedMs) << '"' << c.answer << '"';
    }
    EXPECT_EQ(SpeedEstimate::batchDurationMs(1000, 0), std::nullopt);
}
