/*
 * Tests the helpers that run after a file is received. Each one works against a SimulatedPlatform
 * whose calls() list records every platform request made. The helpers cover picture and video
 * detection by extension, character replacement in iOS headers, opening a received URL, vibration,
 * emptying the phone's receive folder and saving to the gallery. Settings come from the simulated
 * device's context, so a test can set OpenOnTransfer or Vibrate, or leave them absent, and read
 * the effect in the recorded calls.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "core/misc/received_content.h"
#include "platform/simulated/simulated_platform.h"
#include "simulated_device.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

using namespace ovra;

namespace {

struct Device : test::SimulatedDevice {
    using SimulatedDevice::SimulatedDevice;
    // Only the recorded calls whose text contains "vibrate(", so other platform requests do not
    // disturb the comparisons.
    QStringList vibrations() const { return platform->calls().filter("vibrate("); }
};

} // namespace

TEST(ReceivedContent, CheckIfImage)
{
    // Matching ignores case: HEIC and MOV count, and so does a video extension. A name without an
    // extension, or an empty name, does not.
    EXPECT_TRUE(checkIfImage("IMG_0001.HEIC"));
    EXPECT_TRUE(checkIfImage("clip.MOV"));
    EXPECT_TRUE(checkIfImage("a.jpeg"));
    EXPECT_FALSE(checkIfImage("notes.txt"));
    EXPECT_FALSE(checkIfImage("README"));
    EXPECT_FALSE(checkIfImage(""));
}

TEST(ReceivedContent, FixInvalidHeaderOnlyOnIos)
{
    // On iOS, ë and the emoji each become a single "_", the emoji although it takes two UTF-16
    // units. Android keeps the text as it is.
    EXPECT_EQ(fixInvalidHeader(PlatformKind::iOS, "Zoë's iPhone"), "Zo_'s iPhone");
    EXPECT_EQ(fixInvalidHeader(PlatformKind::iOS, "a😀b"), "a_b");
    EXPECT_EQ(fixInvalidHeader(PlatformKind::Android, "Zoë's phone"), "Zoë's phone");
}

TEST(ReceivedContent, OpenOnTransfer)
{
    Device device(PlatformKind::Linux);
    QStringList errors;
    auto collect = [&](const QString& text) { errors << text; };

    openOnTransfer(*device.platform, device.context->settings(), "https://example.org", collect);
    EXPECT_TRUE(device.platform->calls().isEmpty()); // not allowed by default

    device.context->settings().set(settings::OpenOnTransfer, true);
    // With OpenOnTransfer set, only the exact https URL is opened. The http one is reported as
    // insecure. The one with a leading space is dropped without any message, which is why errors
    // holds a single entry.
    openOnTransfer(*device.platform, device.context->settings(), "http://example.org", collect);
    openOnTransfer(*device.platform, device.context->settings(), " https://example.org", collect);
    openOnTransfer(*device.platform, device.context->settings(), "https://example.org", collect);
    EXPECT_EQ(errors, QStringList{"Auto-launch cancelled - URL insecure."});
    EXPECT_EQ(device.platform->calls().filter("openUrl"), QStringList{"openUrl(https://example.org)"});
}

TEST(ReceivedContent, VibrateByPlatformAndSetting)
{
    // A desktop platform never vibrates, even with Vibrate set.
    Device desktop(PlatformKind::Linux);
    desktop.context->settings().set(settings::Vibrate, true);
    vibrateDevice(*desktop.platform, desktop.context->settings());
    EXPECT_TRUE(desktop.vibrations().isEmpty());

    Device android(PlatformKind::Android); // absent setting: off on Android
    vibrateDevice(*android.platform, android.context->settings());
    EXPECT_TRUE(android.vibrations().isEmpty());

    Device iphone(PlatformKind::iOS); // absent setting: on on iOS
    vibrateDevice(*iphone.platform, iphone.context->settings());
    EXPECT_EQ(iphone.vibrations(), QStringList{"vibrate(0,20,100,20;512)"});

    android.context->settings().set(settings::Vibrate, true);
    // Once the vibrator is enabled, both calls record the same "0,50;128". The pattern {0,5}
    // passed to the second call does not appear in what reaches the platform.
    android.platform->setVibrator(true, false);
    vibrateDevice(*android.platform, android.context->settings());
    vibrateDevice(*android.platform, android.context->settings(), 128, QList<int>{0, 5});
    EXPECT_EQ(android.vibrations(), (QStringList{"vibrate(0,50;128)", "vibrate(0,50;128)"}));
}

TEST(ReceivedContent, ClearCacheEmptiesReceiveFolder)
{
    // The first clearCache creates <temporary directory>/files where none exists. The second
    // clearCache removes the file placed there in between.
    Device phone(PlatformKind::Android);
    const QString folder = phone.platform->temporaryDirectory() + "/files";
    clearCache(*phone.platform);
    ASSERT_TRUE(QDir(folder).exists());
    QFile old(folder + "/old.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    clearCache(*phone.platform);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(ReceivedContent, SaveToGalleryByKind)
{
    Device phone(PlatformKind::Android);
    QFile picture(phone.dir.file("p.JPG"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("abc");
    picture.close();
    saveToGallery(*phone.platform, picture.fileName());
    saveToGallery(*phone.platform, phone.dir.file("v.mov"));
    saveToGallery(*phone.platform, phone.dir.file("notes.txt"));
    // Only the .JPG (as an image, with its name and 3-byte size) and the .mov (as a video, by full
    // path) reach the platform, and notes.txt makes no call. The video is recorded even though no
    // such file was written.
    EXPECT_EQ(phone.platform->calls(),
              (QStringList{"saveImageToGallery(p.JPG;3)",
                           QString("saveVideoToGallery(%1)").arg(phone.dir.file("v.mov"))}));
}
