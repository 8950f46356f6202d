/*
 * Checks LogService's static formatters and toSignificantDigits without any file I/O. Covered are
 * speed text with four significant digits, the device header block, log entry stamps, and how UTC
 * times are handled. Speeds are written in plain notation in the range the cases show and in
 * exponent notation from 1e4 up or below 1e-6. Non-finite speeds throw std::invalid_argument.
 */
#include "log_service.h"
#include "significant_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra::logger::test {
namespace {

TEST(LoggerFormats, SpeedHasFourSignificantDigits)
{
    // Each case pairs an input with the exact expected text, unit included.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {12.3456, "12.35 MB/s"},
        {5, "5.000 MB/s"},
        {123.456, "123.5 MB/s"},
        {0.01234, "0.01234 MB/s"},
        {0.5, "0.5000 MB/s"},
        {0.000001234, "0.000001234 MB/s"},
        {0.0000001234, "1.234e-7 MB/s"},
        {999.96, "1000 MB/s"},
        {1234.5, "1235 MB/s"},   // exact tie rounds up
        {9999.4, "9999 MB/s"},
        {9999.5, "1.000e+4 MB/s"},
        {12345, "1.235e+4 MB/s"},
        {99.996, "100.0 MB/s"},
        {1.0625, "1.063 MB/s"},  // exact binary tie rounds up
        {0, "0.000 MB/s"},
        {-2.5, "-2.500 MB/s"},
    };
    // 999.96 rounds to 1000 and stays plain, while 9999.5 rounds to 10000 and switches to
    // 1.000e+4. After a carry four digits remain, so 99.996 gives 100.0.
    for (const auto& c : cases)
        EXPECT_EQ(LogService::formatSpeed(c.value), c.expected) << c.value;
}

TEST(LoggerFormats, SpeedRejectsNonFiniteValues)
{
    // NaN and infinity have no digits to show, so both throw.
    EXPECT_THROW(LogService::formatSpeed(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(LogService::formatSpeed(INFINITY), std::invalid_argument);
}

TEST(LoggerFormats, SignificantDigitsAtOtherPrecisions)
{
    // 2.5 at one digit gives 3, so halves round up rather than to even.
    EXPECT_EQ(toSignificantDigits(2.5, 1), "3");
    EXPECT_EQ(toSignificantDigits(0, 1), "0");
    // Seventeen digits expose the binary value of 1/3, which ends in 31 rather than 33.
    EXPECT_EQ(toSignificantDigits(1.0 / 3, 17), "0.33333333333333331");
}

TEST(LoggerFormats, HeaderIsTheDesignedBlock)
{
    // Fields go in as id, model, platform and version; the block opens and closes with a dash rule
    // and has no trailing newline.
    EXPECT_EQ(LogService::formatHeader({"id-1", "ThinkPad X1", "Linux", "PB1.0.0"}),
              "--------------\n\nDEVICE ID: id-1\nDEVICE MODEL: ThinkPad X1\nPLATFORM: Linux\n"
              "VERSION INSTALLED: PB1.0.0\n\n--------------");
}

TEST(LoggerFormats, EntryDropsLeadingZerosAndUsesFullYear)
{
    const struct {
        QDateTime time;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2023, 6, 5), QTime(9, 5, 7)), "\n(5/6/2023) [9:5:7]: FILE_TRANSFER_HOST: msg"},
        {QDateTime(QDate(2023, 12, 25), QTime(23, 45, 10)),
         "\n(25/12/2023) [23:45:10]: FILE_TRANSFER_HOST: msg"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)), "\n(1/1/2024) [0:0:0]: FILE_TRANSFER_HOST: msg"},
    };
    // Day, month and time fields drop leading zeros, and every entry begins with a newline.
    for (const auto& c : cases)
        EXPECT_EQ(LogService::formatLogEntry({"FILE_TRANSFER_HOST", "msg", c.time}), c.expected);
}

TEST(LoggerFormats, UtcTimesAreShownInLocalTime)
{
    const QDateTime local(QDate(2023, 6, 5), QTime(9, 5, 7));
    // A UTC QDateTime for the same instant formats identically, so both formatters print in local
    // time.
    EXPECT_EQ(LogService::formatLogEntry({"S", "m", local.toUTC()}),
              LogService::formatLogEntry({"S", "m", local}));
    EXPECT_EQ(LogService::formatHistoryTimestamp(local.toUTC()),
              LogService::formatHistoryTimestamp(local));
}

} // namespace
} // namespace ovra::logger::test
