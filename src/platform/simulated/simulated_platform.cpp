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

bool SimulatedPlatform::hasVibrator() const
{
    record("hasVibrator");
    return m_hasVibrator;
}

bool SimulatedPlatform::hasCustomVibrations() const
{
    record("hasCustomVibrations");
    return m_customVibrations;
}

void SimulatedPlatform::vibrate(const QList<int>& pattern, int intensity)
{
    QStringList steps;
    for (int step : pattern)
        steps << QString::number(step);
    m_calls << QStringLiteral("vibrate(%1;%2)").arg(steps.join(QLatin1Char(','))).arg(intensity);
}

void SimulatedPlatform::saveImageToGallery(const QByteArray& bytes, const QString& name)
{
    m_calls << QStringLiteral("saveImageToGallery(%1;%2)").arg(name).arg(bytes.size());
}

void SimulatedPlatform::saveVideoToGallery(const QString& path)
{
    m_calls << QStringLiteral("saveVideoToGallery(%1)").arg(path);
}

void SimulatedPlatform::shareFiles(const QStringList& paths)
{
    m_calls << QStringLiteral("shareFiles(%1)").arg(paths.join(QLatin1Char(';')));
}

bool SimulatedPlatform::openUrl(const QString& url)
{
    m_calls << QStringLiteral("openUrl(%1)").arg(url);
    return true;
}

bool SimulatedPlatform::openFile(const QString& path)
{
    m_calls << QStringLiteral("openFile(%1)").arg(path);
    return true;
}

void SimulatedPlatform::setConnectivity(ConnectivityKind kind)
{
    m_connectivity = kind;
    emit connectivityChanged(kind);
}

} // namespace ovra
