/*
 * Finds the device's own address. A pinned address wins; otherwise the platform is asked, and any
 * failure falls back to loopback, so callers always get text. getSubnet cuts an address down to
 * its first three parts.
 */
#include "core/device/local_address.h"

#include "log_service.h"

#include <QDateTime>

#include <stdexcept>

namespace ovra {

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

} // namespace

LocalAddress::LocalAddress(const Platform& platform, logger::LogService* log,
                           std::optional<QString> pinned)
    : m_platform(platform), m_log(log), m_pinned(std::move(pinned))
{
}

QString LocalAddress::lookUp() const
{
    const ConnectivityKind connectivity = m_platform.connectivity();
    // Windows and wired connections take the first interface that has any address; every other
    // case asks for the Wi-Fi IPv4.
    if (m_platform.kind() == PlatformKind::Windows || connectivity == ConnectivityKind::Ethernet) {
        const auto interfaces = m_platform.interfaces();
        for (const auto& info : interfaces) {
            if (!info.addresses.isEmpty())
                return info.addresses.first();
        }
        throw std::runtime_error("No IPv4 assigned.");
    }
    const auto wifi = m_platform.wifiIpv4();
    if (!wifi || wifi->isEmpty())
        throw std::runtime_error("No IP assigned.");
    return *wifi;
}

QString LocalAddress::getIp() const
{
    if (m_pinned)
        return *m_pinned;
    try {
        return lookUp();
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        // Having no address is normal (no network); only unexpected failures are worth a log line.
        if (!message.contains(QLatin1String("No IP")) && m_log)
            m_log->report(QStringLiteral("GET_IP"), message);
        return loopback;
    }
}

QString LocalAddress::getSubnet(const QString& ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 3)
        throw std::invalid_argument(
            QStringLiteral("Not an IPv4 address: \"%1\"").arg(ip).toStdString());
    return parts.mid(0, 3).join(QLatin1Char('.'));
}

} // namespace ovra
