#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace ovra {

// Peer addresses allowed to upload: the permission server grants an address when it answers
// "true", the transfer receiver admits uploads only from granted addresses and revokes the
// address when the peer's batch has finished. A grant that goes unused for kUnusedLifetime
// lapses, so a sender that was granted and never came does not stay admitted for the rest of
// the run. Main thread only.
class GrantedPeers {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::minutes kUnusedLifetime{5};

    explicit GrantedPeers(Clock clock = &std::chrono::steady_clock::now);

    // Grants (or grants again) the address, stamped now.
    void grant(const QString& address);
    // True when granted and not lapsed; a successful check is a use and restamps the grant.
    bool isGranted(const QString& address);
    // Marks the grant as still in use (the receiver calls this while a long body streams, so
    // a file taking longer than kUnusedLifetime does not lose its batch's grant).
    void touch(const QString& address);
    void revoke(const QString& address);

    // Addresses currently granted (lapsed ones left out), sorted.
    QStringList addresses() const;
    // True when an address other than `address` holds a grant that has not lapsed: the
    // receiver takes one peer's batch at a time.
    bool heldByAnother(const QString& address) const;

private:
    bool lapsed(std::chrono::steady_clock::time_point stamp) const;
    void dropLapsed();

    Clock m_clock;
    QHash<QString, std::chrono::steady_clock::time_point> m_lastUse;
};

} // namespace ovra
