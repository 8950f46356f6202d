#pragma once

#include "core/notifications/notification_service.h"

#include <memory>

namespace ovra {

class Platform;

// The recording service on a simulated platform, the desktop's service otherwise.
std::unique_ptr<NotificationService> makeNotificationService(const Platform& platform);

} // namespace ovra
