/*
 * Checks SettingsModel, the settings screen's model. Each model is built from a simulated
 * platform, its settings store, fixed links and a restart callback. The cases cover the static
 * path shortening and restart lookup, switch writes, which rows each platform shows, and the
 * storage folder and version that arrive later. They also cover choosing a folder, clearing
 * trusted devices, opening links, and a reset that clears only the setup flag and restarts once
 * after a delay.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/settings/settings_model.h"

#include <QDir>
#include <QUrl>

using namespace ovra;
using ovra::ui::SettingsModel;

namespace {

// Fixed addresses let the link case compare the platform's recorded calls word for word.
app::LinkSettings sampleLinks()
{
    app::LinkSettings links;
    links.downloadPage = QStringLiteral("https://example.org/get");
    links.photoProfile = QStringLiteral("https://example.org/photos");
    links.messageProfile = QStringLiteral("https://example.org/messages");
    links.codeProfile = QStringLiteral("https://example.org/code");
    links.mailAddress = QStringLiteral("team@example.org");
    links.footerText = QStringLiteral("Made somewhere");
    return links;
}

// Each make() replaces the model, so a new one reads the settings as they stand at that moment.
// restarts counts calls to the restart callback. model is declared after sim, so it is destroyed
// first, while the platform and settings it was built with still exist.
struct Screen {
    explicit Screen(PlatformKind kind) : sim(kind) {}
    SettingsModel& make()
    {
        model = std::make_unique<SettingsModel>(*sim.platform, sim.settings(), sampleLinks(),
                                                [this] { ++restarts; });
        return *model;
    }
    test::SimulatedContext sim;
    std::unique_ptr<SettingsModel> model;
    int restarts = 0;
};

} // namespace

// A path is cut to its last two components, with a trailing slash dropped. For example,
// "/home/me/Downloads/" becomes "me/Downloads". A stored Windows path has its backslashes turned
// into '/', while an unstored one keeps them. A single component such as "Ovra" stays as it is.
TEST(SettingsModel, ShortStoragePathTable)
{
    struct Case {
        const char* path;
        PlatformKind kind;
        bool stored;
        const char* expected;
    };
    const Case cases[] = {
        {R"(C:\Users\me\Downloads)", PlatformKind::Windows, true, "me/Downloads"},
        {R"(C:\Users\me\Downloads)", PlatformKind::Windows, false, R"(me\Downloads)"},
        {"/home/me/Downloads", PlatformKind::Linux, false, "me/Downloads"},
        {"/home/me/Downloads", PlatformKind::Linux, true, "me/Downloads"},
        {"/home/me/Downloads/", PlatformKind::Linux, true, "me/Downloads"},
        {"/Volumes/Disk", PlatformKind::MacOS, true, "Volumes/Disk"},
        {"Ovra", PlatformKind::Linux, true, "Ovra"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsModel::shortStoragePath(c.path, c.kind, c.stored), c.expected) << c.path;
}

// Each switch is flipped from whatever value it currently reads. The key must then hold the new
// value and be written to the store. Only the four restart keys return the restart toast, and
// needsRestart must agree with that toast for every key.
TEST(SettingsModel, SwitchesWriteTheirKeyAtOnceAndOnlyFourAskForARestart)
{
    Screen screen(PlatformKind::Windows);
    SettingsModel& model = screen.make();
    struct Case {
        const settings::Key<bool>& key;
        bool restart;
    };
    const Case cases[] = {{settings::ReceiveProgress, true}, {settings::TransparentWindow, true},
                          {settings::UseM3, true},           {settings::AutoDiscover, true},
                          {settings::Vibrate, false},        {settings::Overwrite, false},
                          {settings::OpenOnTransfer, false}};
    for (const Case& c : cases) {
        // Flipping from the current value works whatever each key's default is.
        const bool before = screen.sim.settings().get(c.key);
        const QString toast = model.change(QString::fromLatin1(c.key.name), !before);
        EXPECT_EQ(screen.sim.settings().get(c.key), !before) << c.key.name;
        EXPECT_TRUE(screen.sim.settings().contains(c.key.name)) << c.key.name;
        EXPECT_EQ(toast, c.restart ? QStringLiteral("Restart Ovra to see changes.") : QString())
            << c.key.name;
        EXPECT_EQ(SettingsModel::needsRestart(QString::fromLatin1(c.key.name)), c.restart);
    }
}

// Names that are not switches on this screen return no toast and write nothing. SETUP_COMPLETE
// stays absent from the store.
TEST(SettingsModel, AnUnknownKeyChangesNothing)
{
    Screen screen(PlatformKind::Linux);
    SettingsModel& model = screen.make();
    EXPECT_EQ(model.change(QStringLiteral("SETUP_COMPLETE"), true), QString());
    EXPECT_EQ(model.change(QStringLiteral("trusted"), true), QString());
    EXPECT_FALSE(screen.sim.settings().contains("SETUP_COMPLETE"));
}

// Each description follows the model's own value, which change() updates along with the store.
TEST(SettingsModel, DescriptionsFollowTheValue)
{
    Screen screen(PlatformKind::Linux);
    SettingsModel& model = screen.make();
    EXPECT_EQ(model.overwriteDescription(), "Duplicate with a unique ID will be generated");
    EXPECT_EQ(model.change(QStringLiteral("OVERWRITE"), true), QString());
    EXPECT_TRUE(model.overwrite());
    EXPECT_EQ(model.overwriteDescription(), "Existing files will be overwritten");
    EXPECT_EQ(model.openOnTransferDescription(), "URLs will not open automatically");
    model.change(QStringLiteral("OPEN_ON_TRANSFER"), true);
    EXPECT_EQ(model.openOnTransferDescription(), "URLs will open when received");
}

// The haptics default differs by platform: on for iOS and off for Android.
TEST(SettingsModel, ValuesAreReadOnceWithThePlatformsDefaults)
{
    Screen ios(PlatformKind::iOS);
    EXPECT_TRUE(ios.make().haptics());
    Screen android(PlatformKind::Android);
    SettingsModel& model = android.make();
    EXPECT_FALSE(model.haptics());
    EXPECT_TRUE(model.receiveProgress());
    EXPECT_TRUE(model.autoDiscover());
    // Written by someone else afterwards: the screen keeps the copy it was made with.
    android.sim.settings().set(settings::AutoDiscover, false);
    EXPECT_TRUE(model.autoDiscover());
}

// The first three visibility flags are read through QObject::property, so they must exist as Qt
// properties under exactly these names.
TEST(SettingsModel, RowsPerPlatform)
{
    struct Case {
        PlatformKind kind;
        bool storage, haptics, overwrite, translucent, materialYou, mobile;
    };
    const Case cases[] = {
        {PlatformKind::Android, false, true, false, false, true, true},
        {PlatformKind::iOS, false, true, false, false, false, true},
        {PlatformKind::Windows, true, false, true, true, false, false},
        {PlatformKind::MacOS, true, false, true, true, false, false},
        {PlatformKind::Linux, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        Screen screen(c.kind);
        SettingsModel& model = screen.make();
        const QString kind = platformText(c.kind);
        EXPECT_EQ(model.property("showStorageFolder").toBool(), c.storage) << kind.toStdString();
        EXPECT_EQ(model.property("showHaptics").toBool(), c.haptics) << kind.toStdString();
        EXPECT_EQ(model.property("showOverwrite").toBool(), c.overwrite) << kind.toStdString();
        EXPECT_EQ(model.showTranslucentWindow(), c.translucent) << kind.toStdString();
        EXPECT_EQ(model.showMaterialYou(), c.materialYou) << kind.toStdString();
        EXPECT_EQ(model.mobile(), c.mobile) << kind.toStdString();
    }
}

// A stored path is shortened and shown at once. Without one, the text reads "Loading..." until the
// default folder under the platform's downloads directory is resolved as "Downloads/Ovra".
TEST(SettingsModel, StoredFolderShowsAtOnceAndTheDefaultOneAfterLoading)
{
    Screen stored(PlatformKind::Windows);
    stored.sim.settings().set(settings::StoragePath, QStringLiteral(R"(C:\Users\me\Downloads)"));
    EXPECT_EQ(stored.make().storageText(), "me/Downloads");

    Screen fresh(PlatformKind::Linux);
    fresh.sim.platform->setDownloadsDirectory(fresh.sim.dir.file(QStringLiteral("Downloads")));
    // The downloads directory is created on disk before the model is built.
    QDir().mkpath(fresh.sim.dir.file(QStringLiteral("Downloads")));
    SettingsModel& model = fresh.make();
    EXPECT_EQ(model.storageText(), "Loading...");
    ASSERT_TRUE(test::waitUntil([&] { return model.storageText() != "Loading..."; }));
    EXPECT_EQ(model.storageText(), "Downloads/Ovra");
}

TEST(SettingsModel, ChoosingAFolderStoresItAndNothingOrRootChangesNothing)
{
    Screen screen(PlatformKind::Linux);
    SettingsModel& model = screen.make();
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("/")),
                                 QVariant(QUrl()), QVariant(QUrl::fromLocalFile(QStringLiteral("/")))}) {
        EXPECT_EQ(model.chooseStorage(none), QString());
        EXPECT_FALSE(screen.sim.settings().get(settings::StoragePath));
    }
    const QString toast = model.chooseStorage(QUrl::fromLocalFile(QStringLiteral("/srv/media/in")));
    EXPECT_EQ(toast, "Files will now be saved to this location!");
    EXPECT_EQ(screen.sim.settings().get(settings::StoragePath), QStringLiteral("/srv/media/in"));
    // The shown text updates at once to the last two components of the new path.
    EXPECT_EQ(model.storageText(), "media/in");
    EXPECT_EQ(model.chooseStorage(QStringLiteral("file:///srv/other/box")),
              "Files will now be saved to this location!");
    EXPECT_EQ(screen.sim.settings().get(settings::StoragePath), QStringLiteral("/srv/other/box"));
}

// Clearing writes an empty map rather than removing the key, which is why contains("trusted")
// still holds. A second clear gives the same toast.
TEST(SettingsModel, ResettingTrustedDevicesTwiceLeavesAnEmptyMapEachTime)
{
    Screen screen(PlatformKind::Android);
    screen.sim.settings().set(settings::Trusted, settings::TextMap{{"a", "Pixel"}, {"b", "Mac"}});
    SettingsModel& model = screen.make();
    EXPECT_EQ(model.resetTrusted(), "All trusted devices removed.");
    EXPECT_TRUE(screen.sim.settings().get(settings::Trusted).isEmpty());
    EXPECT_EQ(model.resetTrusted(), "All trusted devices removed.");
    EXPECT_TRUE(screen.sim.settings().get(settings::Trusted).isEmpty());
    EXPECT_TRUE(screen.sim.settings().contains("trusted"));
}

// The version arrives later, and the channel is taken from the version name: "EA2.1.0" gives
// "Early Access".
TEST(SettingsModel, AboutReadsLoadingUntilTheVersionIsKnown)
{
    Screen screen(PlatformKind::Linux);
    screen.sim.platform->setPackageInfo({QStringLiteral("EA2.1.0"), QStringLiteral("42")});
    SettingsModel& model = screen.make();
    EXPECT_EQ(model.version(), "Loading");
    ASSERT_TRUE(test::waitUntil([&] { return model.version() != "Loading"; }));
    EXPECT_EQ(model.version(), "EA2.1.0");
    EXPECT_EQ(model.buildNumber(), "42");
    EXPECT_EQ(model.channel(), "Early Access");
}

// A one-character name such as "7" leaves both texts at "Loading". This holds even after pending
// events are drained and loadVersion is called again directly.
TEST(SettingsModel, AVersionNameTooShortForAChannelKeepsLoading)
{
    Screen screen(PlatformKind::Linux);
    screen.sim.platform->setPackageInfo({QStringLiteral("7"), QStringLiteral("1")});
    SettingsModel& model = screen.make();
    test::drainEvents();
    model.loadVersion();
    EXPECT_EQ(model.version(), "Loading");
    EXPECT_EQ(model.channel(), "Loading");
}

// The unknown key "nothing" opens nothing. "mail" gets a mailto: prefix, and the share text
// carries the download page address.
TEST(SettingsModel, LinksComeFromTheDeploymentSettings)
{
    Screen screen(PlatformKind::Android);
    SettingsModel& model = screen.make();
    screen.sim.platform->clearCalls();
    model.openDownloadPage();
    model.openFooterLink(QStringLiteral("photo"));
    model.openFooterLink(QStringLiteral("message"));
    model.openFooterLink(QStringLiteral("mail"));
    model.openFooterLink(QStringLiteral("code"));
    model.openFooterLink(QStringLiteral("nothing"));
    model.share();
    EXPECT_EQ(screen.sim.platform->calls(),
              QStringList({"openUrl(https://example.org/get)", "openUrl(https://example.org/photos)",
                           "openUrl(https://example.org/messages)", "openUrl(mailto:team@example.org)",
                           "openUrl(https://example.org/code)",
                           "shareText(Transfer files between platforms like never before. Download "
                           "Ovra for free: https://example.org/get)"}));
    EXPECT_EQ(model.footerText(), "Made somewhere");
}

// Reset clears SetupComplete at once but calls the restart only later. Name, overwrite, storage
// path and trusted devices must survive it.
TEST(SettingsModel, ResetClearsOnlyTheSetupFlagThenRestartsAfterADelay)
{
    Screen screen(PlatformKind::Linux);
    auto& settings = screen.sim.settings();
    settings.set(settings::SetupComplete, true);
    settings.set(settings::Name, QStringLiteral("Teal Maple"));
    settings.set(settings::Overwrite, true);
    settings.set(settings::StoragePath, QStringLiteral("/srv/in"));
    settings.set(settings::Trusted, settings::TextMap{{"a", "Pixel"}});
    SettingsModel& model = screen.make();
    model.reset();
    model.reset(); // a second tap while waiting restarts only once
    EXPECT_FALSE(settings.get(settings::SetupComplete));
    EXPECT_EQ(screen.restarts, 0);
    ASSERT_TRUE(test::waitUntil([&] { return screen.restarts > 0; }));
    // Draining after the first restart flushes out any second one, so a count of 1 proves the
    // repeated reset did not queue another.
    test::drainEvents();
    EXPECT_EQ(screen.restarts, 1);
    EXPECT_EQ(settings.get(settings::Name), "Teal Maple");
    EXPECT_TRUE(settings.get(settings::Overwrite));
    EXPECT_EQ(settings.get(settings::StoragePath), QStringLiteral("/srv/in"));
    EXPECT_EQ(settings.get(settings::Trusted).size(), 1);
}
