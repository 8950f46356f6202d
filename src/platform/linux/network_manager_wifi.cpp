/*
 * Joins a Wi-Fi network through NetworkManager's D-Bus API. join() checks the SSID, the service
 * and the first Wi-Fi device, then sends AddAndActivateConnection2 asynchronously with a volatile
 * WPA-PSK profile. The reply's active-connection path goes to awaitActivation, which re-reads that
 * connection's State every 500 ms until it is activated, deactivated or kActivationTimeoutMs has
 * passed. Outcomes reach done as nullopt for success or a message.
 */
#include "platform/linux/network_manager_wifi.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>
#include <QTimer>

using NmSettings = QMap<QString, QVariantMap>;
// Makes the group-to-settings map a Qt metatype so it can ride in a QVariant; its D-Bus
// marshalling is registered in join().
Q_DECLARE_METATYPE(NmSettings)

namespace ovra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
constexpr uint kDeviceTypeWifi = 2;
constexpr uint kActivated = 2;
constexpr uint kDeactivated = 4;
constexpr int kPollMs = 500;
constexpr int kCallTimeoutMs = 5'000;

bool running()
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    return registered.isValid() && registered.value();
}

std::optional<QString> firstWifiDevice()
{
    QDBusInterface nm(kService, kRoot, kService, QDBusConnection::systemBus());
    nm.setTimeout(kCallTimeoutMs);
    // The first device whose DeviceType equals kDeviceTypeWifi is used; further Wi-Fi adapters are
    // never chosen.
    const QDBusReply<QList<QDBusObjectPath>> devices = nm.call(QStringLiteral("GetDevices"));
    if (!devices.isValid())
        return std::nullopt;
    for (const QDBusObjectPath& path : devices.value()) {
        QDBusInterface device(kService, path.path(), kDeviceInterface, QDBusConnection::systemBus());
        if (device.property("DeviceType").toUInt() == kDeviceTypeWifi)
            return path.path();
    }
    return std::nullopt;
}

} // namespace

bool NetworkManagerWifi::isEnabled() const
{
    if (!running())
        return false;
    QDBusInterface nm(kService, kRoot, kService, QDBusConnection::systemBus());
    nm.setTimeout(kCallTimeoutMs);
    return nm.property("WirelessEnabled").toBool();
}

void NetworkManagerWifi::enable(Done done)
{
    // The radio is never switched; done gets the explanation synchronously.
    done(QStringLiteral("Switching Wi-Fi on is left to the desktop."));
}

void NetworkManagerWifi::join(const QString& ssid, const QString& password, Done done)
{
    // A message from refuseSsid ends the join before any bus call is made.
    if (const auto refused = refuseSsid(ssid)) {
        done(refused);
        return;
    }
    if (!running()) {
        done(QStringLiteral("NetworkManager is not running."));
        return;
    }
    const auto device = firstWifiDevice();
    if (!device) {
        done(QStringLiteral("There is no Wi-Fi device."));
        return;
    }
    // Registration must come before the settings map is marshalled into the call below.
    qDBusRegisterMetaType<NmSettings>();
    NmSettings settings;
    settings[QStringLiteral("connection")] = {
        {QStringLiteral("type"), QStringLiteral("802-11-wireless")},
        {QStringLiteral("id"), ssid},
        {QStringLiteral("autoconnect"), false},
    };
    settings[QStringLiteral("802-11-wireless")] = {
        {QStringLiteral("ssid"), ssid.toUtf8()},
        {QStringLiteral("mode"), QStringLiteral("infrastructure")},
        {QStringLiteral("hidden"), false},
    };
    settings[QStringLiteral("802-11-wireless-security")] = {
        {QStringLiteral("key-mgmt"), QStringLiteral("wpa-psk")},
        {QStringLiteral("psk"), password},
    };
    // Kept in memory only and dropped when deactivated: joined once, never remembered.
    const QVariantMap options{{QStringLiteral("persist"), QStringLiteral("volatile")}};

    QDBusInterface nm(kService, kRoot, kService, QDBusConnection::systemBus());
    // Passing "/" as the specific object leaves the access point to NetworkManager; the reply
    // carries the new profile path, the active-connection path and a result map.
    const QDBusPendingCall call = nm.asyncCall(
        QStringLiteral("AddAndActivateConnection2"), QVariant::fromValue(settings),
        QVariant::fromValue(QDBusObjectPath(*device)), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
        options);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* finished) mutable {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath, QDBusObjectPath, QVariantMap> reply = *finished;
                if (reply.isError()) {
                    done(reply.error().message());
                    return;
                }
                // The second reply argument is the active connection whose State is polled;
                // waiting starts at 0 ms.
                awaitActivation(reply.argumentAt<1>().path(), std::move(done), 0);
            });
}

void NetworkManagerWifi::awaitActivation(const QString& activeConnection, Done done, int waitedMs)
{
    QDBusInterface active(kService, activeConnection, kActiveInterface, QDBusConnection::systemBus());
    active.setTimeout(kCallTimeoutMs);
    // An unreadable object gives State 0, which is neither activated nor deactivated, so validity
    // is checked separately below.
    const uint state = active.property("State").toUInt();
    if (state == kActivated) {
        done(std::nullopt);
        return;
    }
    // Reads happen at 0, 500, 1000 ms and so on, so the join gives up on the read at 30 000 ms,
    // the 61st, if it is not activated by then.
    if (!active.isValid() || state == kDeactivated || waitedMs >= kActivationTimeoutMs) {
        done(QStringLiteral("The network was not joined."));
        return;
    }
    // The QPointer, checked when the timer fires, keeps a deleted joiner from being called.
    QPointer<NetworkManagerWifi> self(this);
    QTimer::singleShot(kPollMs, this, [self, activeConnection, done = std::move(done), waitedMs]() mutable {
        if (self)
            self->awaitActivation(activeConnection, std::move(done), waitedMs + kPollMs);
    });
}

} // namespace ovra
