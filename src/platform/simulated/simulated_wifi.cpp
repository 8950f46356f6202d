/*
 * Both requests log their name, then answer done synchronously with nullopt for success or an
 * error text.
 */
#include "platform/simulated/simulated_wifi.h"

#include <QCryptographicHash>

#include <cstdio>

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
    // Checks run in order: refuseSsid's answer, Wi-Fi off, then a preset error. Only a join that
    // passes all three is recorded.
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
    if (m_announce) {
        // The password's UTF-8 bytes are hashed with SHA-256 and printed as hex. Flushing at once
        // lets a watching process see the line straight away.
        const QByteArray digest =
            QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex();
        std::printf("SIMULATED WIFI JOINED: %s %s\n", ssid.toUtf8().constData(), digest.constData());
        std::fflush(stdout);
    }
    done(std::nullopt);
}

} // namespace ovra
