/*
 * Test backend that records notifications instead of showing them. initialize() counts its calls,
 * and show() appends the notification unless a failure text is set. Every completion is queued
 * onto the application object, so callers see the same later answer a real platform gives.
 */
#include "core/notifications/recording_notification_service.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovra {

namespace {

void completeLater(NotificationService::Completion done, std::optional<QString> error)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), error = std::move(error)] { if (done) done(error); },
        Qt::QueuedConnection);
}

} // namespace

void RecordingNotificationService::initialize(Completion done)
{
    ++m_initialized;
    completeLater(std::move(done), std::nullopt);
}

std::optional<Notification> RecordingNotificationService::current() const
{
    // Nothing posted yet means there is no current notification.
    if (m_posted.isEmpty())
        return std::nullopt;
    return m_posted.last();
}

void RecordingNotificationService::show(const Notification& notification, Completion done)
{
    // A failed post is not recorded, so posted() holds only the posts that succeeded.
    if (m_failure) {
        completeLater(std::move(done), m_failure);
        return;
    }
    m_posted.append(notification);
    completeLater(std::move(done), std::nullopt);
}

} // namespace ovra
