/*
 * Posts notifications asynchronously through the session bus's org.freedesktop.Notifications
 * Notify call. initialize() has nothing to prepare and only completes on the next event-loop pass.
 * show() sends Notify with the id of the last shown notification as the id to replace, and stores
 * the id the reply returns, so each post replaces the one before. A missing bus or an unknown
 * service completes without error; any other D-Bus error reaches the completion as its message.
 */
#include "core/notifications/freedesktop_notification_service.h"

#include "core/network/channel_log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QVariantMap>

namespace ovra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FreedesktopNotificationService::FreedesktopNotificationService(PlatformKind platform, QObject* parent)
    : QObject(parent), NotificationService(platform)
{
}

void FreedesktopNotificationService::initialize(Completion done)
{
    // The service starts on demand (D-Bus activation), so there is nothing to set up ahead.
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { if (done) done(std::nullopt); }, Qt::QueuedConnection);
}

void FreedesktopNotificationService::show(const Notification& notification, Completion done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Even without a session bus the completion is queued, so `done` never runs inside show().
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { if (done) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Notify arguments in order: application name, id to replace (0 at first, so the service
    // assigns a new one), icon, summary, body, actions as id/label pairs, hints, and an expire
    // timeout of -1, which leaves the timing to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                       QStringLiteral("Notify"));
    // Tapping only brings the application forward; "Open" names that default action.
    call << QStringLiteral("Ovra") << m_shownId << QString() << notification.title
         << notification.body << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap() << qint32(-1);
    // The watcher is parented to this service and the connection uses `this` as context, so if the
    // service is destroyed first the reply is dropped and `done` never runs.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* w) {
                // deleteLater rather than delete, because the watcher is still emitting finished.
                w->deleteLater();
                QDBusPendingReply<quint32> reply = *w;
                if (reply.isError()) {
                    const auto type = reply.error().type();
                    // ServiceUnknown means no notification daemon is running; it is logged at
                    // debug level and treated as success, like the missing-bus case.
                    if (type == QDBusError::ServiceUnknown) {
                        qCDebug(lcOvraChannel) << "no notification service:" << reply.error().message();
                        if (done)
                            done(std::nullopt);
                        return;
                    }
                    if (done)
                        done(reply.error().message());
                    return;
                }
                // Kept so the next Notify replaces this notification instead of adding another.
                m_shownId = reply.value();
                if (done)
                    done(std::nullopt);
            });
}

} // namespace ovra
