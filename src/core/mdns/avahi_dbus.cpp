/*
 * Thin helpers for talking to the Avahi daemon over the system bus. Callers build a message with
 * serverCall or objectCall, then send it with callAsync when they want the reply or callNoReply
 * when they don't. An error reply is mapped to an MdnsError through errorKind and errorText. Every
 * send goes through bus(), which registers the TXT list type once before first use.
 */
#include "core/mdns/avahi_dbus.h"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>

namespace ovra::mdns::avahi {

namespace {

// Resolving a service that has gone away takes Avahi about 5 s to give up; leave it room.
constexpr int kCallTimeoutMs = 15000;

} // namespace

QDBusConnection bus()
{
    // Function-local static: the registration runs once, on the first call, and later calls only
    // fetch the connection.
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
    return QDBusConnection::systemBus();
}

QDBusMessage serverCall(const QString& method, const QString& interface)
{
    return QDBusMessage::createMethodCall(kService, kServerPath, interface, method);
}

QDBusMessage objectCall(const QString& path, const QString& interface, const QString& method)
{
    return QDBusMessage::createMethodCall(kService, path, interface, method);
}

void callAsync(const QDBusMessage& message, QObject* context,
               std::function<void(const QDBusMessage&)> onReply)
{
    // The watcher is parented to context, so it dies with it; the connection below also uses
    // context as receiver, so onReply never runs after context is gone.
    auto* watcher =
        new QDBusPendingCallWatcher(bus().asyncCall(message, kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onReply = std::move(onReply)] {
                         // deleteLater frees the watcher only once control returns to the event
                         // loop, so reading its reply on the next line still works.
                         watcher->deleteLater();
                         onReply(watcher->reply());
                     });
}

void callNoReply(const QDBusMessage& message)
{
    QDBusMessage call = message;
    // The message is const, so a copy carries the flag that keeps the bus from launching the
    // daemon just to deliver it.
    call.setAutoStartService(false);
    bus().send(call);
}

MdnsError::Kind errorKind(const QString& errorName)
{
    static const QStringList missing = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
    };
    // Only the listed bus errors mean there is no daemon; any other name, such as Avahi's
    // collision error, counts as a refusal.
    return missing.contains(errorName) ? MdnsError::Kind::Unavailable : MdnsError::Kind::Refused;
}

QString errorText(const QDBusMessage& reply)
{
    const QString message = reply.errorMessage();
    return message.isEmpty() ? reply.errorName() : message;
}

QString busProblem()
{
    const QDBusConnection connection = bus();
    if (connection.isConnected())
        return {};
    const QString why = connection.lastError().message();
    return why.isEmpty() ? QStringLiteral("The system bus is not reachable.")
                         : QStringLiteral("The system bus is not reachable: %1").arg(why);
}

} // namespace ovra::mdns::avahi
