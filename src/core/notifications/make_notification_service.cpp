/*
 * Chooses the backend by the platform's dynamic type: a SimulatedPlatform gets the recording
 * service and any other platform the freedesktop service. Both receive the platform's kind, which
 * decides whether posts are shown at all.
 */
#include "core/notifications/make_notification_service.h"

#include "core/notifications/freedesktop_notification_service.h"
#include "core/notifications/recording_notification_service.h"
#include "platform/simulated/simulated_platform.h"

namespace ovra {

std::unique_ptr<NotificationService> makeNotificationService(const Platform& platform)
{
    if (dynamic_cast<const SimulatedPlatform*>(&platform))
        return std::make_unique<RecordingNotificationService>(platform.kind());
    return std::make_unique<FreedesktopNotificationService>(platform.kind());
}

} // namespace ovra
