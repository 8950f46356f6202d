/*
 * Tests the Linux platform's reading of the release description file, its use of a given data
 * folder and address, and the parsing of run options from command-line words and the environment.
 * Each os-release case is written into one temporary file and read back, and the run-option cases
 * check both accepted forms and refusals.
 */
#include <gtest/gtest.h>

#include "core/context/run_options.h"
#include "platform/linux/linux_platform.h"
#include "test_support.h"

#include <QFile>

using namespace ovra;

// The name comes from PRETTY_NAME, quoted or not; a file without it, a file with it empty, or no
// file at all gives "Linux".
TEST(LinuxPlatform, PrettyNameFromReleaseDescription)
{
    test::TempDataDir dir;
    struct Case {
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Arch\n", "Arch"},
        {"NAME=Something\n", "Linux"},
        {"PRETTY_NAME=\"\"\n", "Linux"},
    };
    for (const auto& c : cases) {
        QFile file(dir.file("os-release"));
        // Truncate makes each case start from an empty file, so a longer earlier content cannot
        // leak into a shorter later case.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(LinuxPlatform::prettyNameFromOsRelease(file.fileName()), c.expected);
    }
    EXPECT_EQ(LinuxPlatform::prettyNameFromOsRelease(dir.file("missing")), "Linux");
}

TEST(LinuxPlatform, DataDirReplacesSupportDirectoryAndPinCountsAsNetwork)
{
    test::TempDataDir dir;
    // The first field replaces the support directory, and with an address given the platform must
    // not report that it has no connectivity.
    LinuxPlatform platform({dir.path(), QStringLiteral("127.0.0.2")});
    EXPECT_EQ(platform.applicationSupportDirectory(), dir.path());
    EXPECT_NE(platform.connectivity(), ConnectivityKind::None);
}

TEST(RunOptions, CommandLineAndEnvironment)
{
    // The address comes from the environment here because no --address word is given; the variable
    // is cleared right after parsing so later tests do not see it.
    qputenv("OVRA_ADDRESS", "127.0.0.9");
    auto parsed = parseRunOptions({"--data-dir", "/tmp/d", "settings", "get", "OVERWRITE"});
    qunsetenv("OVRA_ADDRESS");
    EXPECT_TRUE(parsed.error.isEmpty());
    EXPECT_EQ(parsed.options.dataDirectory, QStringLiteral("/tmp/d"));
    EXPECT_EQ(parsed.options.address, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(parsed.options.arguments, (QStringList{"settings", "get", "OVERWRITE"}));

    // Options may follow the command word and take either the --name=value or the --name value
    // form; only the words that are not options remain as arguments.
    parsed = parseRunOptions({"history", "--address=127.0.0.3", "--platform", "Windows"});
    EXPECT_EQ(parsed.options.address, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(parsed.options.simulatedPlatform, PlatformKind::Windows);
    EXPECT_EQ(parsed.options.arguments, QStringList{"history"});

    // Each list must be refused: an address that is not an IP, an option missing its value, and an
    // unknown platform name.
    for (const QStringList& bad : {QStringList{"--address", "not-an-ip"}, QStringList{"--data-dir"},
                                   QStringList{"--platform", "Amiga"}})
        EXPECT_FALSE(parseRunOptions(bad).error.isEmpty()) << bad.join(' ').toStdString();
}
