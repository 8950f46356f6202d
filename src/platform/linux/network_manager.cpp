/*
 * Answers two questions about NetworkManager's primary connection over the system bus: its kind
 * and, for Wi-Fi, its name. Each call first checks that the service is registered, then reads
 * properties with a 500 ms timeout, so without NetworkManager both return nullopt and callers fall
 * back to their own probing.
 */
#include "platform/linux/network_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariant>

namespace ovra::NetworkManager {

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString rootPath = QStringLiteral("/org/freedesktop/NetworkManager");
// NetworkManager answers in microseconds; a missing daemon must not stall the caller.
constexpr int dbusTimeoutMs = 500;

bool available()
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    // An invalid reply, such as a bus error, counts the same as an unregistered service.
    return registered.isValid() && registered.value();
}

QVariant rootProperty(const char* name)
{
    QDBusInterface nm(service, rootPath, service, QDBusConnection::systemBus());
    nm.setTimeout(dbusTimeoutMs);
    // An invalid interface yields an empty QVariant, which the callers read as an empty string.
    return nm.isValid() ? nm.property(name) : QVariant();
}

} // namespace

std::optional<ConnectivityKind> primaryConnectivity()
{
    if (!available())
        return std::nullopt;
    const QString type = rootProperty("PrimaryConnectionType").toString();
    if (type == QLatin1String("802-11-wireless"))
        return ConnectivityKind::Wifi;
    if (type == QLatin1String("802-3-ethernet"))
        return ConnectivityKind::Ethernet;
    if (type == QLatin1String("gsm") || type == QLatin1String("cdma"))
        return ConnectivityKind::Mobile;
    if (type == QLatin1String("vpn") || type == QLatin1String("wireguard"))
        return ConnectivityKind::Vpn;
    if (type == QLatin1String("bluetooth"))
        return ConnectivityKind::Bluetooth;
    // An empty type maps to None; any unlisted non-empty type becomes Other.
    if (type.isEmpty())
        return ConnectivityKind::None;
    return ConnectivityKind::Other;
}

std::optional<QString> primaryWifiName()
{
    if (!available())
        return std::nullopt;
    if (rootProperty("PrimaryConnectionType").toString() != QLatin1String("802-11-wireless"))
        return std::nullopt;
    const auto path = rootProperty("PrimaryConnection").value<QDBusObjectPath>();
    // Both an empty path and the root path "/" count as having no active connection to ask.
    if (path.path().isEmpty() || path.path() == QLatin1String("/"))
        return std::nullopt;
    QDBusInterface active(service, path.path(),
                          QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                          QDBusConnection::systemBus());
    active.setTimeout(dbusTimeoutMs);
    const QString id = active.property("Id").toString();
    // An empty Id, as a failed read gives, is reported as absent rather than as an unnamed
    // network.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace ovra::NetworkManager
