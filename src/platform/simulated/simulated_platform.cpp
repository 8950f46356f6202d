#include "platform/simulated/simulated_platform.h"


namespace ovra {

SimulatedPlatform::SimulatedPlatform(PlatformKind kind, QString supportDirectory, QObject* parent)
    : Platform(parent), m_kind(kind), m_supportDirectory(std::move(supportDirectory))
{
    if (!m_supportDirectory.isEmpty()) {
        m_temporaryDirectory = m_supportDirectory + QStringLiteral("/tmp");
        m_downloadsDirectory = m_supportDirectory + QStringLiteral("/Downloads");
    }
}

PlatformKind SimulatedPlatform::kind() const
{
    return m_kind;
}

QString SimulatedPlatform::applicationSupportDirectory() const
{
    record("applicationSupportDirectory");
    return m_supportDirectory;
}

QString SimulatedPlatform::temporaryDirectory() const
{
    record("temporaryDirectory");
    return m_temporaryDirectory;
}

QString SimulatedPlatform::downloadsDirectory() const
{
    record("downloadsDirectory");
    return m_downloadsDirectory;
}

QString SimulatedPlatform::deviceName() const
{
    record("deviceName");
    if (!m_deviceNameFailure.isEmpty())
        throw PlatformError(m_deviceNameFailure.toStdString());
    return m_deviceName;
}

ConnectivityKind SimulatedPlatform::connectivity() const
{
    record("connectivity");
    return m_connectivity;
}

std::optional<QString> SimulatedPlatform::wifiIpv4() const
{
    record("wifiIpv4");
    return m_wifiIpv4;
}

std::optional<QString> SimulatedPlatform::wifiName() const
{
    record("wifiName");
    return m_wifiName;
}

QList<NetworkInterfaceInfo> SimulatedPlatform::interfaces() const
{
    record("interfaces");
    return m_interfaces;
}

PackageInfo SimulatedPlatform::packageInfo() const
{
    record("packageInfo");
    return m_packageInfo;
}

void SimulatedPlatform::setConnectivity(ConnectivityKind kind)
{
    m_connectivity = kind;
    emit connectivityChanged(kind);
}

} // namespace ovra
