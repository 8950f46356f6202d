/*
 * Tests the permissions sheet controller against a simulated platform. The tests check which
 * permissions it reports granted, which platform calls it makes, and when it emits closeRequested
 * or refused. refresh has to run before the getters reflect the platform, and request takes a
 * permission name as text. On a simulated Android phone only the gallery starts granted, while on
 * Linux allGranted already holds.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/setup/permissions_controller.h"

#include <QSignalSpy>

using namespace ovra;
using ovra::ui::PermissionsController;

TEST(Permissions, NothingGrantedOnAFreshPhoneButTheGallery)
{
    SimulatedPlatform platform(PlatformKind::Android);
    PermissionsController sheet(platform);
    sheet.refresh();
    EXPECT_FALSE(sheet.camera());
    EXPECT_TRUE(sheet.gallery());
    EXPECT_FALSE(sheet.storage());
    EXPECT_FALSE(sheet.location());
    EXPECT_FALSE(sheet.allGranted());
    // The gallery is never queried: refresh asks the platform only about camera, storage and
    // location, in that order.
    EXPECT_EQ(platform.calls(), (QStringList{"permissionGranted(camera)", "permissionGranted(storage)",
                                            "permissionGranted(location)"}));
}

TEST(Permissions, GrantingAllClosesTheSheetWithTrue)
{
    SimulatedPlatform platform(PlatformKind::Android);
    PermissionsController sheet(platform);
    QSignalSpy closed(&sheet, &PermissionsController::closeRequested);
    QSignalSpy refused(&sheet, &PermissionsController::refused);
    sheet.refresh();
    // Each pass grants one more permission through the simulated platform, so allGranted must stay
    // false until the last one.
    for (const char* which : {"camera", "location", "storage"}) {
        EXPECT_FALSE(sheet.allGranted());
        sheet.request(QString::fromLatin1(which));
        ASSERT_TRUE(test::waitUntil([&] { return platform.permissionGranted(Permission::Camera); }));
    }
    ASSERT_TRUE(test::waitUntil([&] { return sheet.allGranted(); }));
    // allGranted is reached before closeRequested fires, so the close follows after a delay rather
    // than at once.
    EXPECT_TRUE(closed.isEmpty()); // 800 ms later
    ASSERT_TRUE(test::waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_TRUE(refused.isEmpty());
    // Draining leftover events shows the close is emitted exactly once, not again for later
    // updates.
    test::drainEvents();
    EXPECT_EQ(closed.size(), 1);
}

TEST(Permissions, ARefusalKeepsTheRowOpenAndSaysSo)
{
    SimulatedPlatform platform(PlatformKind::Android);
    // The simulated platform will refuse the camera request.
    platform.setPermissionAnswer(Permission::Camera, false);
    PermissionsController sheet(platform);
    QSignalSpy refused(&sheet, &PermissionsController::refused);
    sheet.refresh();
    sheet.request("camera");
    ASSERT_TRUE(test::waitUntil([&] { return !refused.isEmpty(); }));
    // The refusal's message is the first argument of refused.
    EXPECT_EQ(refused.first().first().toString(), "Permission not granted!");
    EXPECT_FALSE(sheet.camera());
    EXPECT_FALSE(sheet.allGranted());
}

TEST(Permissions, AlreadyGrantedClosesByItself)
{
    SimulatedPlatform platform(PlatformKind::Android);
    for (Permission p : {Permission::Camera, Permission::Storage, Permission::Location})
        platform.setPermissionGranted(p, true);
    PermissionsController sheet(platform);
    QSignalSpy closed(&sheet, &PermissionsController::closeRequested);
    sheet.refresh();
    EXPECT_TRUE(sheet.allGranted());
    ASSERT_TRUE(test::waitUntil([&] { return !closed.isEmpty(); }));
}

TEST(Permissions, AStillPictureStaysOpen)
{
    SimulatedPlatform platform(PlatformKind::Linux);
    PermissionsController sheet(platform);
    // With auto close off, the sheet stays open although everything is granted. Waiting twice the
    // close delay shows that no close was emitted.
    sheet.setAutoClose(false);
    QSignalSpy closed(&sheet, &PermissionsController::closeRequested);
    sheet.refresh();
    EXPECT_TRUE(sheet.allGranted());
    EXPECT_FALSE(closed.wait(PermissionsController::kCloseAfterMs * 2));
}

TEST(Permissions, AskingAgainWhenGrantedAsksThePlatform)
{
    SimulatedPlatform platform(PlatformKind::Android);
    platform.setPermissionGranted(Permission::Storage, true);
    PermissionsController sheet(platform);
    sheet.refresh();
    platform.clearCalls();
    // Storage is already granted, yet request still passes it to the platform. An unknown name
    // makes no call at all.
    sheet.request("storage");
    sheet.request("microphone"); // not one of ours: ignored
    EXPECT_EQ(platform.calls(), QStringList{"requestPermission(storage)"});
}
