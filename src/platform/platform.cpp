/*
 * Gives ConnectivityKind its lowercase text and supplies the default operating-system version text
 * from Qt.
 */
#include "platform/platform.h"

#include <QSysInfo>

namespace ovra {

QString connectivityText(ConnectivityKind kind)
{
    switch (kind) {
    case ConnectivityKind::Wifi: return QStringLiteral("wifi");
    case ConnectivityKind::Ethernet: return QStringLiteral("ethernet");
    case ConnectivityKind::Mobile: return QStringLiteral("mobile");
    case ConnectivityKind::Vpn: return QStringLiteral("vpn");
    case ConnectivityKind::Bluetooth: return QStringLiteral("bluetooth");
    case ConnectivityKind::Other: return QStringLiteral("other");
    case ConnectivityKind::None: return QStringLiteral("none");
    }
    // Reached only for a value outside the enum, and gives an empty string.
    return {};
}

QString Platform::operatingSystemVersion() const
{
    // Qt's product name for the running system; platforms may override it.
    return QSysInfo::prettyProductName();
}

} // namespace ovra
