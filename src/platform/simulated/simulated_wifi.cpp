#include "platform/simulated/simulated_wifi.h"

namespace ovra {

void SimulatedWifi::enable(Done done)
{
    m_requests << QStringLiteral("enable");
    if (m_enableRefused) {
        done(QStringLiteral("Wi-Fi cannot be switched on here."));
        return;
    }
    m_enabled = true;
    done(std::nullopt);
}

void SimulatedWifi::join(const QString& ssid, const QString& password, Done done)
{
    m_requests << QStringLiteral("join");
    if (const auto refused = refuseSsid(ssid)) {
        done(refused);
        return;
    }
    if (!m_enabled) {
        done(QStringLiteral("Wi-Fi is off."));
        return;
    }
    if (m_joinError) {
        done(m_joinError);
        return;
    }
    m_joined.append({ssid, password});
    done(std::nullopt);
}

} // namespace ovra
