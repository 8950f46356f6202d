/*
 * Runs start-up in a fixed order: window set-up, opening the application context, then two
 * optional steps taken from StartupSteps. The notification service reports its initialisation
 * through a callback. InitializeWaiter turns that callback into a signal the coroutine can await.
 * Exceptions from the optional steps reach the caller as StartupError.
 */
#include "wrapper/gui_startup.h"

#include "core/notifications/make_notification_service.h"
#include "wrapper/window_setup.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <optional>

namespace ovra {

namespace {

// Lets a coroutine wait for the notification service's completion callback.
class InitializeWaiter : public QObject {
    Q_OBJECT
public:
    NotificationService::Completion completion()
    {
        // The QPointer makes a callback that arrives after the waiter is gone do nothing.
        return [self = QPointer<InitializeWaiter>(this)](std::optional<QString> error) {
            if (!self)
                return;
            self->m_error = std::move(error);
            self->m_done = true;
            emit self->finished();
        };
    }
    bool done() const { return m_done; }
    const std::optional<QString>& error() const { return m_error; }

signals:
    void finished();

private:
    bool m_done = false;
    std::optional<QString> m_error;
};

QCoro::Task<void> initialize(NotificationService& notifications)
{
    InitializeWaiter waiter;
    notifications.initialize(waiter.completion());
    // The completion may run inside initialize itself; checking `done` first avoids waiting for a
    // signal that has already been emitted.
    if (!waiter.done())
        co_await qCoro(&waiter, &InitializeWaiter::finished);
    // The service's error text is kept in the message.
    if (waiter.error())
        throw StartupError(QStringLiteral("The notification service did not start: %1")
                               .arg(*waiter.error())
                               .toStdString());
}

} // namespace

StartupSteps defaultStartupSteps()
{
    return StartupSteps{
        [](AppContext& context) { return makeNotificationService(context.platform()); },
        [](AppContext& context) { return std::make_unique<SecureTransport>(context); }};
}

QCoro::Task<Started> startUp(RunOptions options, std::unique_ptr<Platform> platform,
                             StartupSteps steps)
{
    co_await initialiseWindow(*platform);
    Started started;
    // Opening the context is outside the try, so whatever it throws passes through unwrapped.
    started.context = AppContext::open(options, std::move(platform));
    try {
        // An empty hook skips its step, and a null service skips initialisation.
        if (steps.makeNotifications) {
            started.notifications = steps.makeNotifications(*started.context);
            if (started.notifications)
                co_await initialize(*started.notifications);
        }
        if (steps.installClientFactory)
            started.tls = steps.installClientFactory(*started.context);
    } catch (const StartupError&) {
        throw;
    } catch (const std::exception& error) {
        throw StartupError(error.what());
    }
    co_return started;
}

} // namespace ovra

#include "gui_startup.moc"
