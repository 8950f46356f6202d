#pragma once

#include "platform/wifi_joiner.h"

#include <QObject>

namespace ovra {

// Joins Wi-Fi networks through NetworkManager on the system bus: a WPA connection kept in
// memory only ("volatile": NetworkManager drops it once it is deactivated), on the first Wi-Fi
// device. Where NetworkManager does not run, every join fails with a clear text.
class NetworkManagerWifi : public QObject, public WifiJoiner {
    Q_OBJECT
public:
    // How long an activation may take before it counts as failed.
    static constexpr int kActivationTimeoutMs = 30'000;

    using QObject::QObject;

    bool isEnabled() const override;
    // Switching the radio on is left to the desktop.
    void enable(Done done) override;
    void join(const QString& ssid, const QString& password, Done done) override;

private:
    void awaitActivation(const QString& activeConnection, Done done, int waitedMs);
};

} // namespace ovra
