#pragma once

#include "core/notifications/notification_service.h"

#include <QObject>

namespace ovra {

// Notifications through the desktop's freedesktop.org notification service on the session
// bus, when there is one; without a bus or a service, posting does nothing and succeeds.
// (A desktop platform never posts at all; this shows a simulated phone's notifications.)
class FreedesktopNotificationService : public QObject, public NotificationService {
    Q_OBJECT
public:
    explicit FreedesktopNotificationService(PlatformKind platform, QObject* parent = nullptr);

    void initialize(Completion done) override;

protected:
    void show(const Notification& notification, Completion done) override;

private:
    // The service's id of our last notification, so the next one replaces it.
    quint32 m_shownId = 0;
};

} // namespace ovra
