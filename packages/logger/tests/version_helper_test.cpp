/*
 * Checks VersionHelper. The release channel is chosen by the exact, case-sensitive first two
 * characters of the version text, and any other prefix gives Public Stable. A version shorter than
 * two characters throws std::invalid_argument.
 */
#include "version_helper.h"

#include <gtest/gtest.h>

namespace ovra::logger::test {
namespace {

TEST(LoggerVersion, ChannelComesFromTheFirstTwoCharactersExactly)
{
    const struct {
        const char* version;
        const char* channel;
    } cases[] = {
        {"CB1.0.0", "Internal Testing"}, {"EA2.1.0", "Early Access"}, {"PB", "Public Beta"},
        {"ea2.1.0", "Public Stable"},    {"2.1.0", "Public Stable"},  {"E2", "Public Stable"},
        {"PBX", "Public Beta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionHelper::getChannel(c.version), c.channel) << c.version;
}

TEST(LoggerVersion, TooShortVersionFails)
{
    EXPECT_THROW(VersionHelper::getChannel(""), std::invalid_argument);
    EXPECT_THROW(VersionHelper::getChannel("E"), std::invalid_argument);
}

TEST(LoggerVersion, InstalledVersionCarriesItsChannel)
{
    // The version and build number are kept as given, with the channel derived from the version.
    const OvraVersion version = VersionHelper::versionInstalled("EA2.1.0", "42");
    EXPECT_EQ(version.version, "EA2.1.0");
    EXPECT_EQ(version.buildNumber, "42");
    EXPECT_EQ(version.channel, "Early Access");
}

} // namespace
} // namespace ovra::logger::test
