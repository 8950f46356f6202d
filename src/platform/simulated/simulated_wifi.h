#pragma once

#include "platform/wifi_joiner.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ovra {

// Wi-Fi of a simulated device: answers set by hand, every request recorded.
class SimulatedWifi : public WifiJoiner {
public:
    struct Join {
        QString ssid;
        QString password;
        bool operator==(const Join&) const = default;
    };

    bool isEnabled() const override { return m_enabled; }
    void enable(Done done) override;
    void join(const QString& ssid, const QString& password, Done done) override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Enabling fails (a platform that cannot switch Wi-Fi on by itself).
    void setEnableRefused(bool refused) { m_enableRefused = refused; }
    // The platform's answer to a join; nothing means it joins.
    void setJoinError(std::optional<QString> error) { m_joinError = std::move(error); }
    // Each successful join also goes to standard output as "SIMULATED WIFI JOINED: " + the name
    // + " " + the SHA-256 of the password in hex, for tests that watch a whole program; the
    // password itself is never printed.
    void setAnnounceJoins(bool announce) { m_announce = announce; }

    // "enable", "join" in the order asked.
    const QStringList& requests() const { return m_requests; }
    // Networks joined successfully.
    const QList<Join>& joined() const { return m_joined; }

private:
    bool m_enabled = true;
    bool m_enableRefused = false;
    bool m_announce = false;
    std::optional<QString> m_joinError;
    QStringList m_requests;
    QList<Join> m_joined;
};

} // namespace ovra
