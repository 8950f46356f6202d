/*
 * Tests parseGuiOptions, which turns window arguments into options or into an error text. The
 * options cover a screenshot file, size, page and theme, and files or text to share; an empty
 * error means the parse succeeded. It also tests cli::wantsCommandLine, which decides whether the
 * arguments go to the command-line interface instead of opening the window.
 */
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "wrapper/gui_options.h"

#include <QDir>

using namespace ovra;

TEST(GuiOptions, ScreenshotOptions)
{
    auto parsed = parseGuiOptions({"--screenshot", "a.png", "--size", "1280x720", "--page",
                                   "get-on-other", "--theme", "dark"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.screenshotFile, QStringLiteral("a.png"));
    EXPECT_EQ(parsed.options.size, QSize(1280, 720));
    EXPECT_EQ(parsed.options.page, "get-on-other");
    EXPECT_EQ(parsed.options.dark, true);

    // Without --size the screenshot is 400x800, and without --theme it is light.
    parsed = parseGuiOptions({"--page", "setup", "--screenshot", "b.png"});
    ASSERT_TRUE(parsed.error.isEmpty());
    EXPECT_EQ(parsed.options.size, QSize(400, 800));
    EXPECT_FALSE(parsed.options.dark);

    // No arguments at all is valid and leaves the screenshot file unset.
    parsed = parseGuiOptions({});
    EXPECT_TRUE(parsed.error.isEmpty());
    EXPECT_FALSE(parsed.options.screenshotFile);
    EXPECT_TRUE(parseGuiOptions({"--theme", "light"}).error.isEmpty());
}

TEST(GuiOptions, EveryListedPageIsAccepted)
{
    for (const QString& page : screenshotPages())
        EXPECT_TRUE(parseGuiOptions({"--screenshot", "x.png", "--page", page}).error.isEmpty())
            << page.toStdString();
    // Besides the first loop's check that every listed page is accepted, these names must all be
    // on the list.
    for (const char* page : {"settings", "history", "error-log", "reset-confirm", "home",
                             "home-devices", "home-receiving", "home-attached", "home-drag",
                             "file-choice", "share-files", "share-text", "scanner",
                             "scanner-error", "ap-mode"})
        EXPECT_TRUE(screenshotPages().contains(QLatin1String(page))) << page;
}

TEST(GuiOptions, Mistakes)
{
    // Each set must fail. --screenshot and --page need each other, and --size needs both. A size
    // must be WxH with both sides in range, so 0 and 99999 fail. --share-text takes one non-empty
    // value, once, and cannot be mixed with files. Shared files cannot be mixed with a screenshot,
    // and unknown themes and options are refused.
    const QStringList bad[] = {
        {"--screenshot", "x.png"},
        {"--screenshot"},
        {"--page", "setup"},
        {"--size", "400x800"},
        {"--screenshot", "x.png", "--page", "lobby"},
        {"--screenshot", "x.png", "--page", "setup", "--size", "400"},
        {"--screenshot", "x.png", "--page", "setup", "--size", "0x800"},
        {"--screenshot", "x.png", "--page", "setup", "--size", "99999x800"},
        {"--theme", "blue"},
        {"--serve"},
        {"--share-text"},
        {"--share-text", ""},
        {"--share-text", "a", "--share-text", "b"},
        {"a.jpg", "--share-text", "hi"},
        {"--screenshot", "x.png", "--page", "share-files", "a.jpg"},
    };
    for (const auto& arguments : bad)
        EXPECT_FALSE(parseGuiOptions(arguments).error.isEmpty()) << arguments.join(' ').toStdString();
}

// "--page settings" used to start the command line's "settings" command instead of the window.
TEST(GuiOptions, APageNamedLikeACommandStillOpensTheWindow)
{
    // A value taken by an option never counts as a command, even when it spells one. In the last
    // call "history" is the first plain argument, so it does.
    EXPECT_FALSE(cli::wantsCommandLine({"--screenshot", "x.png", "--page", "settings"}));
    EXPECT_FALSE(cli::wantsCommandLine({"--page", "history", "--theme", "dark"}));
    EXPECT_FALSE(cli::wantsCommandLine({"--screenshot", "history", "--page", "error-log"}));
    EXPECT_TRUE(cli::wantsCommandLine({"settings"}));
    EXPECT_TRUE(cli::wantsCommandLine({"--page", "settings", "history"}));
}

TEST(GuiOptions, PlainArgumentsAreFilesToShare)
{
    // Plain arguments become absolute, cleaned paths: "/tmp/x/../notes.txt" gives
    // "/tmp/notes.txt", and relative names resolve against the current directory. After "--",
    // "-odd.txt" is a file, not an option.
    auto parsed = parseGuiOptions({"a.jpg", "--theme", "dark", "/tmp/x/../notes.txt", "--", "-odd.txt"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.sharedFiles,
              (QStringList{QDir::current().absoluteFilePath("a.jpg"), "/tmp/notes.txt",
                           QDir::current().absoluteFilePath("-odd.txt")}));
    EXPECT_FALSE(parsed.options.sharedText);

    parsed = parseGuiOptions({"--share-text", "hi https://example.org"});
    ASSERT_TRUE(parsed.error.isEmpty());
    EXPECT_EQ(parsed.options.sharedText, QStringLiteral("hi https://example.org"));
    EXPECT_TRUE(parsed.options.sharedFiles.isEmpty());
}

// Only the first plain argument names a command; files named like one are shared after it.
TEST(GuiOptions, CommandOrFiles)
{
    // --help and --version reach the command line even after a file, while an unknown option such
    // as --bogus does not.
    const std::pair<QStringList, bool> cases[] = {
        {{"serve"}, true},
        {{"send", "--to", "127.0.0.3", "a.jpg"}, true},
        {{"--help"}, true},
        {{"a.jpg", "--help"}, true},
        {{"--version"}, true},
        {{"a.jpg", "notes.txt"}, false},
        {{"a.jpg", "serve"}, false},
        {{"--share-text", "serve"}, false},
        {{"--", "serve"}, false},
        {{"--bogus"}, false},
        {{}, false},
    };
    for (const auto& [arguments, command] : cases)
        EXPECT_EQ(cli::wantsCommandLine(arguments), command) << arguments.join(' ').toStdString();
}
