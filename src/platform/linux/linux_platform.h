#pragma once

#include "platform/linux/desktop_appearance.h"
#include "platform/platform.h"
#include "platform/linux/network_manager_wifi.h"
#include "platform/platform_options.h"

#include <QTimer>

namespace ovra {

// The real platform on a Linux desktop: XDG folders, /etc/os-release, NetworkManager where present.
class LinuxPlatform : public Platform {
    Q_OBJECT
public:
    explicit LinuxPlatform(PlatformOptions options, QObject* parent = nullptr);

    PlatformKind kind() const override { return PlatformKind::Linux; }
    QString applicationSupportDirectory() const override;
    QString temporaryDirectory() const override;
    QString downloadsDirectory() const override;
    QString deviceName() const override;
    ConnectivityKind connectivity() const override;
    std::optional<QString> wifiIpv4() const override;
    std::optional<QString> wifiName() const override;
    QList<NetworkInterfaceInfo> interfaces() const override;
    PackageInfo packageInfo() const override;
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    WifiJoiner* wifiJoiner() override { return &m_wifi; }
    // The desktop's preference through the settings portal; the first call starts following it
    // (the command line never asks, so it never talks to the portal).
    bool prefersDarkMode() const override;

    // The release description's PRETTY_NAME, "Linux" when the file or the entry is missing.
    static QString prettyNameFromOsRelease(const QString& path);

private:
    void pollConnectivity();

    PlatformOptions m_options;
    QTimer m_connectivityPoll;
    NetworkManagerWifi m_wifi;
    ConnectivityKind m_lastConnectivity;
    mutable DesktopAppearance m_appearance;
};

} // namespace ovra
