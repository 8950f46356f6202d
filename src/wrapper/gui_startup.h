#pragma once

#include "core/context/app_context.h"
#include "app/secure_transport.h"
#include "core/notifications/notification_service.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace ovra {

// The start-up steps after the store is open, as hooks so that tests can watch the order and
// make a step fail.
struct StartupSteps {
    // The notification service of this process; start-up initialises it and waits.
    std::function<std::unique_ptr<NotificationService>(AppContext&)> makeNotifications;
    // Makes the TLS identity, which installs the process-wide HTTP client factory.
    std::function<std::unique_ptr<SecureTransport>(AppContext&)> installClientFactory;
};

// The platform's notification service and the shipped TLS identity.
StartupSteps defaultStartupSteps();

// What start-up made; it lives as long as the process.
struct Started {
    std::unique_ptr<AppContext> context;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<SecureTransport> tls;
};

// Runs, strictly in order and each awaited: the window material (Windows and macOS only), the
// store in the application-support directory with its record adapters and the boxes
// "userData" and "dudid", the notification service, then the HTTP client factory. Any failure
// ends start-up with StartupError before a screen exists.
QCoro::Task<Started> startUp(RunOptions options, std::unique_ptr<Platform> platform,
                             StartupSteps steps);

} // namespace ovra
