/*
 * Checks how VersionHelper picks a release channel from the first two characters of a version
 * name.
 */
#include <gtest/gtest.h>

#include "version_helper.h"

using ovra::logger::VersionHelper;

TEST(VersionHelper, ChannelFromFirstTwoCharacters)
{
    // The prefix match is case-sensitive: "ea" is not Early Access and falls to Public Stable like
    // a plain number.
    const std::pair<const char*, const char*> cases[] = {
        {"EA2.1.0", "Early Access"}, {"ea2.1.0", "Public Stable"}, {"2.1.0", "Public Stable"},
        {"PB", "Public Beta"},       {"CB1.0", "Internal Testing"},
    };
    for (const auto& [version, channel] : cases)
        EXPECT_EQ(VersionHelper::getChannel(version), channel) << version;
}

TEST(VersionHelper, VersionNameShorterThanTwoCharactersFails)
{
    // Names under two characters throw invalid_argument instead of falling to a default channel.
    EXPECT_THROW(VersionHelper::getChannel("E"), std::invalid_argument);
    EXPECT_THROW(VersionHelper::getChannel(""), std::invalid_argument);
}
