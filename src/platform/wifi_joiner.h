#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ovra {

// Joining a Wi-Fi network by name and password: WPA, joined once (the platform forgets it
// when its use ends), internet access expected, not hidden. Callbacks run on the main thread.
class WifiJoiner {
public:
    // Names longer than this (bytes of UTF-8) are refused, as the platforms' Wi-Fi services do.
    static constexpr int kMaxSsidBytes = 32;

    using Done = std::function<void(std::optional<QString> error)>;

    virtual ~WifiJoiner() = default;

    virtual bool isEnabled() const = 0;
    // Switches Wi-Fi on without opening the system settings; where the platform cannot,
    // `done` gets the error.
    virtual void enable(Done done) = 0;
    // `done` gets nothing on success, else the platform's error.
    virtual void join(const QString& ssid, const QString& password, Done done) = 0;

    // Empty, or longer than kMaxSsidBytes: the error text; else nothing.
    static std::optional<QString> refuseSsid(const QString& ssid)
    {
        if (ssid.isEmpty())
            return QStringLiteral("The network name is empty.");
        if (ssid.toUtf8().size() > kMaxSsidBytes)
            return QStringLiteral("The network name is longer than 32 bytes.");
        return std::nullopt;
    }
};

} // namespace ovra
