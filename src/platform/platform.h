#pragma once

#include "platform/camera.h"
#include "platform/platform_kind.h"
#include "platform/wifi_joiner.h"
#include "platform/window_effects.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ovra {

enum class ConnectivityKind { Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other, None };
QString connectivityText(ConnectivityKind kind);

struct NetworkInterfaceInfo {
    QString name;
    QStringList addresses; // loopback and link-local addresses already left out
};

// Runtime permissions that phones ask the user for.
enum class Permission { Camera, Gallery, Storage, Location };

// What the operating system tells a phone app about its place on the screen.
enum class LifecycleEvent { Foreground, Background, Inactive };

struct PackageInfo {
    QString versionName;
    QString buildNumber;
};

// A platform service refused or failed; the text is the platform's own.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one place that knows the operating system. Everything else asks it.
class Platform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Platform() override = default;

    virtual PlatformKind kind() const = 0;

    virtual QString applicationSupportDirectory() const = 0;
    virtual QString temporaryDirectory() const = 0;
    // Empty when the platform has no downloads folder.
    virtual QString downloadsDirectory() const = 0;

    // The name the device gives itself (Android: manufacturer and model, iOS: the user-visible
    // name, macOS: the computer name, Linux: the distribution's pretty name). Throws PlatformError.
    virtual QString deviceName() const = 0;

    virtual ConnectivityKind connectivity() const = 0;
    // The Wi-Fi IPv4 address and network name, absent when there is none.
    virtual std::optional<QString> wifiIpv4() const = 0;
    virtual std::optional<QString> wifiName() const = 0;
    virtual QList<NetworkInterfaceInfo> interfaces() const = 0;

    virtual PackageInfo packageInfo() const = 0;

    // Phone services. Desktops have none of them: the defaults do nothing.
    virtual bool hasVibrator() const { return false; }
    virtual bool hasCustomVibrations() const { return false; }
    // pattern: milliseconds, alternately waiting and vibrating.
    virtual void vibrate(const QList<int>& pattern, int intensity) { Q_UNUSED(pattern) Q_UNUSED(intensity) }
    virtual void saveImageToGallery(const QByteArray& bytes, const QString& name) { Q_UNUSED(bytes) Q_UNUSED(name) }
    virtual void saveVideoToGallery(const QString& path) { Q_UNUSED(path) }
    virtual void shareFiles(const QStringList& paths) { Q_UNUSED(paths) }
    virtual void shareText(const QString& text) { Q_UNUSED(text) }

    // Openers: a link in the browser or mail client, a file in its default application.
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;

    // Window and look. The defaults are a desktop without window materials or system accents.
    // The translucent-material facility of Windows and macOS; null where there is none.
    virtual WindowEffects* windowEffects() { return nullptr; }
    // The operating system's version text; on Windows it ends with "(Build <number>)".
    virtual QString operatingSystemVersion() const;
    // Whether the desktop asks for dark windows; changes are announced by colorSchemeChanged().
    virtual bool prefersDarkMode() const { return false; }
    // The seed colour (ARGB) of the system's accent palette; absent when the platform offers
    // none. The answer may change later, announced by accentColorChanged().
    virtual std::optional<quint32> accentColor() const { return std::nullopt; }

    // Runtime permissions: desktops have nothing to ask, so everything counts as granted.
    virtual bool permissionGranted(Permission permission) const { Q_UNUSED(permission) return true; }
    // Asks the user; `done` gets whether the permission is granted afterwards.
    virtual void requestPermission(Permission permission, std::function<void(bool)> done)
    {
        done(permissionGranted(permission));
    }

    // Joining a Wi-Fi network from a scanned code; null where the platform has no way to.
    virtual WifiJoiner* wifiJoiner() { return nullptr; }
    // The back camera for the QR scanner; null where the device has none.
    virtual Camera* camera() { return nullptr; }

    // The store's in-app review prompt (phones).
    virtual bool reviewAvailable() const { return false; }
    virtual void requestReview() {}

signals:
    void connectivityChanged(ovra::ConnectivityKind kind);
    void accentColorChanged();
    void colorSchemeChanged();
    // Phones only: the app came to the foreground, went to the background, or neither.
    void lifecycleChanged(ovra::LifecycleEvent event);
};

} // namespace ovra

Q_DECLARE_METATYPE(ovra::ConnectivityKind)
Q_DECLARE_METATYPE(ovra::LifecycleEvent)
