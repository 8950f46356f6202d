#pragma once

#include "core/mdns/mdns_types.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>

// The few pieces of the Avahi daemon's D-Bus interface that announcing and browsing use.
namespace ovra::mdns::avahi {

inline const QString kService = QStringLiteral("org.freedesktop.Avahi");
inline const QString kServerPath = QStringLiteral("/");
inline const QString kServerInterface = QStringLiteral("org.freedesktop.Avahi.Server");
// Avahi 0.8's additions, among them the browsers that are prepared before they start.
inline const QString kServer2Interface = QStringLiteral("org.freedesktop.Avahi.Server2");
inline const QString kEntryGroupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
inline const QString kServiceBrowserInterface =
    QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");

inline constexpr int kInterfaceUnspecified = -1;
inline constexpr int kProtocolUnspecified = -1;

// Entry group states.
enum GroupState { Uncommitted = 0, Registering = 1, Established = 2, Collision = 3, Failure = 4 };

inline const QString kCollisionError = QStringLiteral("org.freedesktop.Avahi.CollisionError");

// The system bus (DBUS_SYSTEM_BUS_ADDRESS when set), with the TXT record type registered.
QDBusConnection bus();

QDBusMessage serverCall(const QString& method, const QString& interface = kServerInterface);
QDBusMessage objectCall(const QString& path, const QString& interface, const QString& method);

// Calls without blocking; `onReply` runs with the reply or error message unless `context` is
// destroyed first.
void callAsync(const QDBusMessage& message, QObject* context,
               std::function<void(const QDBusMessage&)> onReply);
// Fire and forget (freeing objects on the way out).
void callNoReply(const QDBusMessage& message);

// How an error reply or an unreachable bus counts: daemon missing, or daemon refusing.
MdnsError::Kind errorKind(const QString& errorName);
QString errorText(const QDBusMessage& reply);
// Why the bus cannot be used right now; empty when it can.
QString busProblem();

} // namespace ovra::mdns::avahi
