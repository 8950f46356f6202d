#pragma once

#include "platform/platform_kind.h"

#include <QString>

#include <functional>
#include <optional>

namespace ovra {

// One local notification. Every notification has the same id, so a new one replaces the last.
struct Notification {
    static constexpr int kId = 0;
    QString title;
    QString body;
    QString payload;

    bool operator==(const Notification&) const = default;
};

// Local system notifications for transfer requests that arrive while a phone is in the
// background. Only phones show them; on desktops sendNotification() completes at once.
class NotificationService {
public:
    // Empty on success, else the platform's error text.
    using Completion = std::function<void(std::optional<QString> error)>;

    static constexpr const char* kTitle = "Incoming transfer request";

    explicit NotificationService(PlatformKind platform) : m_platform(platform) {}
    virtual ~NotificationService() = default;

    // Sets up the platform client once at start-up.
    virtual void initialize(Completion done) = 0;

    // Shows the transfer-request notification with this body on phones; does nothing on
    // desktops. `done` runs once, from the event loop, when the platform has taken it.
    void sendNotification(const QString& body, Completion done);

    PlatformKind platform() const { return m_platform; }
    static bool showsNotifications(PlatformKind platform);

protected:
    // Posts, replacing the previous notification. Called only where notifications show.
    virtual void show(const Notification& notification, Completion done) = 0;

private:
    PlatformKind m_platform;
};

} // namespace ovra
