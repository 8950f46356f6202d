#pragma once

#include "app/app_context.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace ovra {

// The start-up steps after the window-system connection and before the first screen, as
// hooks so that tests can watch the order and make a step fail.
struct StartupSteps {
    std::function<void(AppContext&)> initializeNotifications;
    std::function<void(AppContext&)> installHttpClientFactory;
};

// Notifications have no set-up of their own yet; the client factory pins the instance
// certificate (installHttpOverrides).
StartupSteps defaultStartupSteps();

// Decrypts the shipped TLS identity once and installs the process-wide client factory that
// accepts the instance certificate. A broken identity is written to the error log and leaves a
// factory that pins nothing. Throws when the deployment file cannot be read.
void installHttpOverrides(AppContext& context);

// Runs, strictly in order and each awaited: the window material (Windows and macOS only), the
// store in the application-support directory with its record adapters and the boxes
// "userData" and "dudid", the notification service, then the HTTP client factory. Any failure
// ends start-up with StartupError before a screen exists.
QCoro::Task<std::unique_ptr<AppContext>> startUp(RunOptions options,
                                                 std::unique_ptr<Platform> platform,
                                                 StartupSteps steps);

} // namespace ovra
