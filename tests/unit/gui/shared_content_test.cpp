/*
 * Checks how SharedContent picks what was shared: on a desktop it keeps the files and text given
 * to its constructor, while on Android and iOS it takes what the platform reports from the launch.
 * A share that arrives while the phone app runs replaces the content, emits changed and turns on
 * share-intent mode.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "wrapper/shared_content.h"

#include <QSignalSpy>

using namespace ovra;

TEST(SharedContent, DesktopTakesTheCommandLine)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    // A desktop has no share sheet: what a phone's platform would hand over is not asked for.
    sim.platform->setSharedAtLaunch({"/ignored.jpg"}, std::nullopt);
    // On Linux the constructor's file list is used as given, and the platform's launch share set
    // just above does not show up in files().
    SharedContent files(*sim.platform, {"/a/a.jpg", "/a/notes.txt"}, std::nullopt);
    EXPECT_EQ(files.files(), (QStringList{"/a/a.jpg", "/a/notes.txt"}));
    EXPECT_FALSE(files.hasText());
    EXPECT_TRUE(files.hasContent());
    EXPECT_FALSE(files.shareIntentMode());

    // Text on its own, with no files, is enough for hasContent().
    SharedContent text(*sim.platform, {}, QStringLiteral("hi"));
    EXPECT_EQ(text.text(), QStringLiteral("hi"));
    EXPECT_TRUE(text.hasContent());

    SharedContent nothing(*sim.platform, {}, std::nullopt);
    EXPECT_FALSE(nothing.hasContent());
}

TEST(SharedContent, PhoneTakesWhatTheShareSheetLaunchedItWith)
{
    for (const PlatformKind kind : {PlatformKind::Android, PlatformKind::iOS}) {
        test::SimulatedContext sim(kind);
        sim.platform->setSharedAtLaunch({"/storage/emulated/0/DCIM/a.jpg"}, std::nullopt);
        // The constructor's lists are empty here, yet files() holds the launch path, so on a phone
        // the content comes from the platform.
        SharedContent content(*sim.platform, {}, std::nullopt);
        EXPECT_EQ(content.files(), QStringList{"/storage/emulated/0/DCIM/a.jpg"});
        // Launched from the share sheet: the normal shell opens on the share page.
        EXPECT_FALSE(content.shareIntentMode());

        // A fresh context with nothing set at launch, so nothing is shared.
        test::SimulatedContext plain(kind);
        SharedContent none(*plain.platform, {}, std::nullopt);
        EXPECT_FALSE(none.hasContent());
    }
}

TEST(SharedContent, AShareIntoTheRunningPhoneAppSwitchesForGood)
{
    test::SimulatedContext sim(PlatformKind::Android);
    SharedContent content(*sim.platform, {}, std::nullopt);
    // The spy counts each emission of changed, one for each share that reaches the running app.
    QSignalSpy changed(&content, &SharedContent::changed);
    sim.platform->simulateTextShared(QStringLiteral("a link https://example.org"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(content.shareIntentMode());
    EXPECT_EQ(content.text(), QStringLiteral("a link https://example.org"));

    // The newest share is the one shown.
    sim.platform->simulateFilesShared({"/sdcard/b.png", "/sdcard/c.png"});
    // The file share replaces the earlier text rather than adding to it: hasText() turns false,
    // while share-intent mode stays on.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(content.files().size(), 2);
    EXPECT_FALSE(content.hasText());
    EXPECT_TRUE(content.shareIntentMode());
}
