/*
 * Picks the name discovery memory is stored under: the fixed "ETHERNET" on a wired connection,
 * otherwise the platform's Wi-Fi name, which may be absent.
 */
#include "core/discovery/dudid_helpers.h"

namespace ovra {

const QString DudidHelpers::ethernet = QStringLiteral("ETHERNET");

std::optional<QString> DudidHelpers::getSsid(const Platform& platform)
{
    if (platform.connectivity() == ConnectivityKind::Ethernet)
        return ethernet;
    return platform.wifiName();
}

} // namespace ovra
