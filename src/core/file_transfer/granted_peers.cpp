/*
 * Keeps a hash from a normalized peer address to the time it was last used, read through an
 * injected clock so that time can be supplied from outside. grant stamps an entry, while isGranted
 * and touch restamp entries that are still live. Every query treats an entry as gone once
 * kUnusedLifetime has passed since its stamp. Lapsed entries are erased lazily, by grant's sweep
 * or when isGranted meets one.
 */
#include "core/file_transfer/granted_peers.h"

#include <QHostAddress>

namespace ovra {

namespace {

// One peer, one key: "::ffff:10.0.0.5" from a dual-stack socket is the same peer as "10.0.0.5".
QString key(const QString& address)
{
    const QHostAddress parsed(address);
    if (parsed.isNull())
        return address;
    // toIPv4Address succeeds both for a plain IPv4 address and for an IPv4-mapped IPv6 one, so
    // both come back in dotted form. Any other IPv6 address keeps QHostAddress's own text.
    bool isV4 = false;
    const quint32 v4 = parsed.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : parsed.toString();
}

} // namespace

GrantedPeers::GrantedPeers(Clock clock) : m_clock(std::move(clock)) {}

bool GrantedPeers::lapsed(std::chrono::steady_clock::time_point stamp) const
{
    // The boundary counts as lapsed: with a stamp at 0 and the clock at exactly 5 minutes, the
    // grant is already out.
    return m_clock() - stamp >= kUnusedLifetime;
}

void GrantedPeers::dropLapsed()
{
    for (auto it = m_lastUse.begin(); it != m_lastUse.end();) {
        if (lapsed(it.value()))
            it = m_lastUse.erase(it);
        else
            ++it;
    }
}

void GrantedPeers::grant(const QString& address)
{
    // Sweeping on each grant keeps the hash from growing with peers that were granted and never
    // returned.
    dropLapsed();
    m_lastUse.insert(key(address), m_clock());
}

bool GrantedPeers::isGranted(const QString& address)
{
    const auto it = m_lastUse.find(key(address));
    if (it == m_lastUse.end())
        return false;
    if (lapsed(it.value())) {
        // The expired entry is erased now rather than waiting for the next grant's sweep.
        m_lastUse.erase(it);
        return false;
    }
    it.value() = m_clock();
    return true;
}

void GrantedPeers::touch(const QString& address)
{
    const auto it = m_lastUse.find(key(address));
    if (it != m_lastUse.end() && !lapsed(it.value()))
        it.value() = m_clock();
}

void GrantedPeers::revoke(const QString& address)
{
    m_lastUse.remove(key(address));
}

QStringList GrantedPeers::addresses() const
{
    QStringList result;
    // Lapsed entries are skipped but not erased, since this method is const.
    for (auto it = m_lastUse.cbegin(); it != m_lastUse.cend(); ++it) {
        if (!lapsed(it.value()))
            result << it.key();
    }
    result.sort();
    return result;
}

bool GrantedPeers::heldByAnother(const QString& address) const
{
    for (auto it = m_lastUse.cbegin(); it != m_lastUse.cend(); ++it) {
        if (it.key() != address && !lapsed(it.value()))
            return true;
    }
    return false;
}

} // namespace ovra
