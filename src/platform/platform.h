#pragma once

#include "platform/platform_kind.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace ovra {

enum class ConnectivityKind { Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other, None };
QString connectivityText(ConnectivityKind kind);

struct NetworkInterfaceInfo {
    QString name;
    QStringList addresses; // loopback and link-local addresses already left out
};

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

    // Openers: a link in the browser or mail client, a file in its default application.
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;

signals:
    void connectivityChanged(ovra::ConnectivityKind kind);
};

} // namespace ovra

Q_DECLARE_METATYPE(ovra::ConnectivityKind)
