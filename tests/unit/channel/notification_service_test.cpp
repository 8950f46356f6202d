/*
 * Tests the notification services through sendAndWait, which checks that the completion callback
 * runs only on a later event-loop turn. On Android the recording service keeps only the latest
 * posting. On the desktop kinds both services complete without error and the recording one posts
 * nothing. A configured failure reaches the caller as the error text and nothing is posted.
 */
#include <gtest/gtest.h>

#include "core/notifications/freedesktop_notification_service.h"
#include "core/notifications/recording_notification_service.h"
#include "test_support.h"

using namespace ovra;

namespace {

// Sends and waits for the completion; returns the error, if any.
std::optional<QString> sendAndWait(NotificationService& service, const QString& body)
{
    bool done = false;
    std::optional<QString> error;
    service.sendNotification(body, [&](std::optional<QString> e) {
        done = true;
        error = std::move(e);
    });
    // A completion called synchronously inside sendNotification would already have set done here;
    // the callback must be deferred.
    EXPECT_FALSE(done) << "completion must come from the event loop";
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    return error;
}

} // namespace

TEST(Notifications, PhoneShowsOneNotificationReplacedByTheNext)
{
    RecordingNotificationService service(PlatformKind::Android);
    EXPECT_EQ(sendAndWait(service, "Bob wants to send you 1 file."), std::nullopt);
    EXPECT_EQ(sendAndWait(service, "Eve wants to send you 2 files."), std::nullopt);
    ASSERT_TRUE(service.current());
    EXPECT_EQ(*service.current(),
              (Notification{"Incoming transfer request", "Eve wants to send you 2 files.", ""}));
    // Every notification shares the fixed id 0, which is why the second posting replaces the first
    // and current shows Eve's text.
    EXPECT_EQ(Notification::kId, 0);
}

TEST(Notifications, DesktopCompletesAtOnceAndShowsNothing)
{
    for (PlatformKind kind : {PlatformKind::Linux, PlatformKind::MacOS, PlatformKind::Windows}) {
        RecordingNotificationService recording(kind);
        EXPECT_EQ(sendAndWait(recording, "x"), std::nullopt);
        EXPECT_TRUE(recording.posted().isEmpty());
        FreedesktopNotificationService desktop(kind);
        EXPECT_EQ(sendAndWait(desktop, "x"), std::nullopt);
    }
}

TEST(Notifications, PlatformErrorsReachTheCaller)
{
    RecordingNotificationService service(PlatformKind::iOS);
    service.setFailure(QStringLiteral("permission denied"));
    EXPECT_EQ(sendAndWait(service, "x"), QStringLiteral("permission denied"));
    EXPECT_TRUE(service.posted().isEmpty());
}
