#pragma once

#include "platform/platform.h"

#include <QString>

#include <optional>

namespace ovra::logger {
class LogService;
}

namespace ovra {

// The device's own local address (every server binds it; discovery sweeps around it).
class LocalAddress {
public:
    // A pinned address (--address / OVRA_ADDRESS) is the answer, whatever the platform says.
    LocalAddress(const Platform& platform, logger::LogService* log,
                 std::optional<QString> pinned = std::nullopt);

    // Never fails: without a usable address it answers "127.0.0.1".
    QString getIp() const;
    // The address given with --address / OVRA_ADDRESS, if any.
    const std::optional<QString>& pinned() const { return m_pinned; }

    // The first three dot-separated parts ("192.168.1" for 192.168.1.37). Throws
    // std::invalid_argument for fewer than three parts (an IPv6 address, an empty text).
    static QString getSubnet(const QString& ip);

private:
    QString lookUp() const;

    const Platform& m_platform;
    logger::LogService* m_log;
    std::optional<QString> m_pinned;
};

} // namespace ovra
