/*
 * Tests the typed settings store and the two routines built on it: device identity setup and the
 * choice of storage folder. Each test uses a simulated device whose platform kind decides defaults
 * and folder layout. Settings are read and written through typed keys or through their text form,
 * which is parsed by the key's type. Identity setup asks the platform for the device name, except
 * on Windows, and stores name, model, id and platform together or stores nothing.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "core/device/identity.h"
#include "core/device/storage_folder.h"
#include "platform/simulated/simulated_platform.h"
#include "simulated_device.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace ovra;

using Device = test::SimulatedDevice;

TEST(Settings, DefaultsApplyWhenAbsentAndDependOnPlatform)
{
    Device android(PlatformKind::Android);
    Device iphone(PlatformKind::iOS);
    // Vibrate's default differs by platform, off on Android and on on iOS; absent optional values
    // read as no value and the trusted map as empty.
    EXPECT_FALSE(android.settings().get(settings::Vibrate));
    EXPECT_TRUE(iphone.settings().get(settings::Vibrate));
    EXPECT_TRUE(android.settings().get(settings::AutoDiscover));
    EXPECT_FALSE(android.settings().get(settings::Overwrite));
    EXPECT_FALSE(android.settings().get(settings::SetupComplete));
    EXPECT_FALSE(android.settings().get(settings::StoragePath).has_value());
    EXPECT_FALSE(android.settings().get(settings::LastUpload).has_value());
    EXPECT_TRUE(android.settings().get(settings::Trusted).isEmpty());
}

TEST(Settings, TypedValuesRoundTrip)
{
    Device device(PlatformKind::Linux);
    auto& s = device.settings();
    // The values cover a boolean, a non-ASCII path, a date-time and a map, so each stored kind is
    // read back once.
    s.set(settings::Overwrite, true);
    s.set(settings::StoragePath, QStringLiteral("/media/Ünïcode"));
    const QDateTime when(QDate(2023, 6, 5), QTime(9, 5, 7));
    s.set(settings::LastUpload, when);
    s.set(settings::Trusted, settings::TextMap{{"id-1", "Bob's phone"}});

    EXPECT_TRUE(s.get(settings::Overwrite));
    EXPECT_EQ(s.get(settings::StoragePath), QStringLiteral("/media/Ünïcode"));
    EXPECT_EQ(s.get(settings::LastUpload), when);
    EXPECT_EQ(s.get(settings::Trusted).value("id-1"), "Bob's phone");
}

TEST(Settings, SetFromTextParsesByTypeAndRefusesWithoutWriting)
{
    Device device(PlatformKind::Linux);
    auto& s = device.settings();
    // A valid text is written and returns a result that tests true; the refusals below must leave
    // this stored true alone.
    ASSERT_TRUE(s.setFromText("OVERWRITE", "true"));

    struct Case {
        const char* key;
        const char* text;
        settings::SetError error;
        const char* mentions;
    };
    // Each refusal names the key and the kind it wanted; a map must be a JSON object with text
    // values, so both an array and a number value are refused, and an unknown key gets its own
    // error.
    const Case refused[] = {
        {"OVERWRITE", "maybe", settings::SetError::WrongType, "boolean"},
        {"lastUpload", "yesterday", settings::SetError::WrongType, "date-time"},
        {"trusted", "[1,2]", settings::SetError::WrongType, "map"},
        {"trusted", "{\"a\":1}", settings::SetError::WrongType, "map"},
        {"id", "not-a-uuid", settings::SetError::WrongType, "UUID"},
        {"platform", "Amiga", settings::SetError::WrongType, "Linux"},
        {"NO_SUCH_KEY", "1", settings::SetError::UnknownKey, "NO_SUCH_KEY"},
    };
    for (const auto& c : refused) {
        const auto result = s.setFromText(c.key, c.text);
        EXPECT_EQ(result.error, c.error) << c.key;
        EXPECT_TRUE(result.message.contains(c.key)) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(c.mentions)) << result.message.toStdString();
    }
    // None of the refused texts reached the store: the earlier true survives and the date and map
    // keys are still absent.
    EXPECT_TRUE(s.get(settings::Overwrite));
    EXPECT_FALSE(s.contains("lastUpload"));
    EXPECT_FALSE(s.contains("trusted"));

    ASSERT_TRUE(s.setFromText("trusted", "{\"id-1\":\"Bob\"}"));
    // The map's text form is compact JSON, the same text that was given.
    EXPECT_EQ(s.getAsText(*settings::Settings::descriptor("trusted")), "{\"id-1\":\"Bob\"}");
    // A date-time text in the form yyyy-mm-ddThh:mm:ss is accepted, and its time part comes back
    // unchanged.
    ASSERT_TRUE(s.setFromText("lastUpload", "2023-06-05T09:05:07"));
    EXPECT_EQ(s.get(settings::LastUpload)->time(), QTime(9, 5, 7));
}

TEST(Settings, DamagedValueOfAnotherKindReadsAsDefault)
{
    Device device(PlatformKind::Linux);
    // A text under a boolean key reads as the key's default, here true.
    ASSERT_TRUE(device.context->userData().put("AUTO_DISCOVER", store::Value::fromText("yes")));
    EXPECT_TRUE(device.settings().get(settings::AutoDiscover));
}

TEST(Identity, CreatedPerPlatformAndStored)
{
    struct Case {
        PlatformKind kind;
        QString deviceName;
        QString platform;
    };
    const Case cases[] = {
        {PlatformKind::Android, "Google Pixel 7", "Android"},
        {PlatformKind::iOS, "Alice's iPhone", "iOS"},
        {PlatformKind::MacOS, "Studio", "MacOS"},
        {PlatformKind::Linux, "Debian GNU/Linux 12 (bookworm)", "Linux"},
    };
    // A version 4 UUID in lower case: the third group starts with 4 and the fourth with 8, 9, a or
    // b.
    const QRegularExpression uuid4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (const auto& c : cases) {
        Device device(c.kind);
        // The simulated platform answers with this name, and the stored name and model must both
        // equal it.
        device.platform->setDeviceName(c.deviceName);
        const auto identity = _setup(*device.platform, device.settings());
        EXPECT_EQ(identity.value("name"), c.deviceName);
        EXPECT_EQ(identity.value("platform"), c.platform);
        EXPECT_TRUE(uuid4.match(identity.value("id")).hasMatch()) << identity.value("id").toStdString();
        EXPECT_EQ(device.settings().get(settings::Name), c.deviceName);
        EXPECT_EQ(device.settings().get(settings::DeviceModel), c.deviceName);
        EXPECT_EQ(device.settings().get(settings::Id), identity.value("id"));
        EXPECT_EQ(device.settings().get(settings::DevicePlatform), c.platform);
    }
}

TEST(Identity, WindowsGetsRandomNameWithoutAskingTheDevice)
{
    Device device(PlatformKind::Windows);
    const auto identity = _setup(*device.platform, device.settings());
    // On Windows the name is two random words, and the platform's call log shows deviceName was
    // never asked.
    EXPECT_EQ(identity.value("name").split(' ').size(), 2);
    EXPECT_FALSE(device.platform->calls().contains("deviceName"));
}

TEST(Identity, FailureStoresNothingAndReturnsEmptyMap)
{
    Device device(PlatformKind::Android);
    // When the platform fails to give the device name, nothing at all may be written: the box
    // stays without keys.
    device.platform->setDeviceNameFailure("device info unavailable");
    EXPECT_TRUE(_setup(*device.platform, device.settings()).isEmpty());
    EXPECT_TRUE(device.context->userData().keys().isEmpty());
}

TEST(StorageFolder, ChosenFolderDefaultFolderAndIos)
{
    Device desktop(PlatformKind::Linux);
    QDir().mkpath(desktop.platform->downloadsDirectory());
    // With no folder chosen, a desktop gets an Ovra folder inside Downloads, created on the way.
    const auto created = externalDirectoryOvra(*desktop.platform, desktop.settings());
    EXPECT_EQ(created, desktop.platform->downloadsDirectory() + "/Ovra");
    EXPECT_TRUE(QDir(*created).exists());

    // A chosen folder is returned as stored, even when it does not exist.
    desktop.settings().set(settings::StoragePath, QStringLiteral("/nonexistent/folder"));
    EXPECT_EQ(externalDirectoryOvra(*desktop.platform, desktop.settings()), "/nonexistent/folder");

    Device iphone(PlatformKind::iOS);
    // On iOS the chosen folder is ignored and the temporary directory is used.
    iphone.settings().set(settings::StoragePath, QStringLiteral("/ignored"));
    EXPECT_EQ(externalDirectoryOvra(*iphone.platform, iphone.settings()),
              iphone.platform->temporaryDirectory());

    Device windows(PlatformKind::Windows);
    QDir().mkpath(windows.platform->downloadsDirectory());
    EXPECT_EQ(externalDirectoryOvra(*windows.platform, windows.settings()),
              windows.platform->downloadsDirectory() + "\\Ovra");
}

TEST(StorageFolder, MissingDownloadsFolderIsCreatedAndFailureGoesToCaller)
{
    Device desktop(PlatformKind::Linux);
    // Neither missing nor Downloads exists yet; both are created along with Ovra.
    desktop.platform->setDownloadsDirectory(desktop.dir.file("missing/Downloads"));
    EXPECT_EQ(externalDirectoryOvra(*desktop.platform, desktop.settings()),
              desktop.dir.file("missing/Downloads/Ovra"));

    // A file where the folder should be cannot become one.
    QFile blocker(desktop.dir.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    desktop.platform->setDownloadsDirectory(blocker.fileName());
    // When the folder cannot be made, the error reaches the caller as StorageFolderError instead
    // of an empty result.
    EXPECT_THROW(externalDirectoryOvra(*desktop.platform, desktop.settings()), StorageFolderError);
}
