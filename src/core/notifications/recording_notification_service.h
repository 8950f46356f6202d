#pragma once

#include "core/notifications/notification_service.h"

#include <QList>

#include <optional>

namespace ovra {

// The simulated platform's notifications: remembers what was posted instead of showing it.
class RecordingNotificationService : public NotificationService {
public:
    using NotificationService::NotificationService;

    void initialize(Completion done) override;

    // Present: every later post fails with this text, as a refusing platform would.
    void setFailure(std::optional<QString> error) { m_failure = std::move(error); }

    int initializeCount() const { return m_initialized; }
    // Everything posted, in order; the notification on screen is the last one.
    const QList<Notification>& posted() const { return m_posted; }
    std::optional<Notification> current() const;

protected:
    void show(const Notification& notification, Completion done) override;

private:
    int m_initialized = 0;
    QList<Notification> m_posted;
    std::optional<QString> m_failure;
};

} // namespace ovra
