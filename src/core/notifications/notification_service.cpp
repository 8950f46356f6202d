/*
 * Gates posting on the platform kind. Only Android and iOS reach the subclass's show(), with the
 * fixed title and an empty payload; every other kind completes successfully on the next event-loop
 * pass.
 */
#include "core/notifications/notification_service.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovra {

bool NotificationService::showsNotifications(PlatformKind platform)
{
    return platform == PlatformKind::Android || platform == PlatformKind::iOS;
}

void NotificationService::sendNotification(const QString& body, Completion done)
{
    if (!showsNotifications(m_platform)) {
        // Queued on the application object, so `done` still runs later and never inside this call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { if (done) done(std::nullopt); },
            Qt::QueuedConnection);
        return;
    }
    show(Notification{QString::fromLatin1(kTitle), body, QString()}, std::move(done));
}

} // namespace ovra
