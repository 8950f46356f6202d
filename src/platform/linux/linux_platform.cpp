/*
 * Implements Platform for Linux desktops from XDG paths, the os-release file, Qt's interface list,
 * /sys, NetworkManager over D-Bus when present, and xdg-open. Connectivity has no push source
 * here, so the constructor takes a first reading and a 3-second timer re-reads it, emitting
 * connectivityChanged only on a change. The dark-mode answer comes from a DesktopAppearance member
 * that first contacts the portal on the first query.
 */
#include "platform/linux/linux_platform.h"

#include "platform/linux/network_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QUrl>
#include <QStandardPaths>

namespace ovra {

namespace {

// Connectivity changes arrive without a push on plain Linux systems; a cheap poll catches them.
constexpr int connectivityPollMs = 3000;

bool isWireless(const QString& interfaceName)
{
    // An interface counts as wireless when the kernel shows a wireless entry for it under
    // /sys/class/net.
    return QFileInfo::exists(QStringLiteral("/sys/class/net/%1/wireless").arg(interfaceName));
}

bool usableAddress(const QHostAddress& address)
{
    // Loopback and link-local addresses are left out of every address list built in this file.
    return !address.isLoopback() && !address.isLinkLocal();
}

} // namespace

LinuxPlatform::LinuxPlatform(PlatformOptions options, QObject* parent)
    : Platform(parent), m_options(std::move(options))
{
    // Seeding the last reading here means the first poll emits only when the state has changed
    // since construction.
    m_lastConnectivity = connectivity();
    m_connectivityPoll.setInterval(connectivityPollMs);
    connect(&m_connectivityPoll, &QTimer::timeout, this, &LinuxPlatform::pollConnectivity);
    m_connectivityPoll.start();
    connect(&m_appearance, &DesktopAppearance::changed, this, &Platform::colorSchemeChanged);
}

bool LinuxPlatform::prefersDarkMode() const
{
    // The member is mutable so this const method can start it; until the portal replies the answer
    // is the light default.
    m_appearance.start();
    return m_appearance.prefersDark();
}

QString LinuxPlatform::applicationSupportDirectory() const
{
    if (m_options.dataDirectory)
        return QDir(*m_options.dataDirectory).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString LinuxPlatform::temporaryDirectory() const
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString LinuxPlatform::downloadsDirectory() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString LinuxPlatform::prettyNameFromOsRelease(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Linux");
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        QString value = line.mid(int(qstrlen("PRETTY_NAME=")));
        // Strips one pair of matching quotes: PRETTY_NAME="Example OS" yields Example OS, while a
        // value with an unbalanced quote keeps it.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // Only escaped double quotes are unescaped; a value left empty falls back to "Linux" like
        // a missing entry.
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        return value.isEmpty() ? QStringLiteral("Linux") : value;
    }
    return QStringLiteral("Linux");
}

QString LinuxPlatform::deviceName() const
{
    // /etc/os-release is the usual place; /usr/lib/os-release is the distribution's fallback.
    const QString etc = QStringLiteral("/etc/os-release");
    return prettyNameFromOsRelease(QFileInfo::exists(etc) ? etc
                                                         : QStringLiteral("/usr/lib/os-release"));
}

ConnectivityKind LinuxPlatform::connectivity() const
{
    // NetworkManager's answer, when it runs, is taken as is, including None; the interface scan
    // below runs only without it.
    if (auto kind = NetworkManager::primaryConnectivity())
        return *kind;
    bool anyUsable = false;
    for (const auto& info : interfaces()) {
        if (info.addresses.isEmpty())
            continue;
        // The first wireless interface with an address decides Wi-Fi; otherwise any addressed
        // interface, or a pinned address, counts as Ethernet.
        if (isWireless(info.name))
            return ConnectivityKind::Wifi;
        anyUsable = true;
    }
    // A pinned address stands for a wired network chosen by hand (tests, namespaces).
    if (anyUsable || m_options.pinnedAddress)
        return ConnectivityKind::Ethernet;
    return ConnectivityKind::None;
}

std::optional<QString> LinuxPlatform::wifiIpv4() const
{
    for (const auto& iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp) || !isWireless(iface.name()))
            continue;
        for (const auto& entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && usableAddress(address))
                return address.toString();
        }
    }
    return std::nullopt;
}

std::optional<QString> LinuxPlatform::wifiName() const
{
    return NetworkManager::primaryWifiName();
}

QList<NetworkInterfaceInfo> LinuxPlatform::interfaces() const
{
    QList<NetworkInterfaceInfo> result;
    for (const auto& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // Interfaces that are down or loopback are skipped, and an interface with no usable
        // address is dropped from the result.
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        NetworkInterfaceInfo info{iface.name(), {}};
        for (const auto& entry : iface.addressEntries()) {
            if (usableAddress(entry.ip()))
                info.addresses << entry.ip().toString();
        }
        if (!info.addresses.isEmpty())
            result << info;
    }
    return result;
}

PackageInfo LinuxPlatform::packageInfo() const
{
    return PackageInfo{QStringLiteral(OVRA_VERSION_NAME), QStringLiteral(OVRA_BUILD_NUMBER)};
}

bool LinuxPlatform::openUrl(const QString& url)
{
    // An argument list, never a shell line: the text comes from another device.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

bool LinuxPlatform::openFile(const QString& path)
{
    // The path is handed over as a file URL built by QUrl, again as a single argument with no
    // shell line.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QUrl::fromLocalFile(path).toString()});
}

void LinuxPlatform::pollConnectivity()
{
    const ConnectivityKind now = connectivity();
    if (now == m_lastConnectivity)
        return;
    m_lastConnectivity = now;
    emit connectivityChanged(now);
}

} // namespace ovra
