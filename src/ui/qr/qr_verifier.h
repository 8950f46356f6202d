#pragma once

#include "core/encryption/string_encrypt.h"

#include <QString>

#include <optional>
#include <variant>

namespace ovra::ui {

// A device another instance shows in its code: name | ip | platform | id.
struct ScannedDevice {
    QString name;
    QString ip;
    QString platform;
    QString id;
    bool operator==(const ScannedDevice&) const = default;
};

// A Wi-Fi network to join, from an encrypted code: ssid | password.
struct ScannedHotspot {
    QString ssid;
    QString password;
    bool operator==(const ScannedHotspot&) const = default;
};

using ScanResult = std::variant<ScannedDevice, ScannedHotspot>;

// Longer texts are refused outright: no code this application reads comes near it (a QR code
// holds at most 4,296 characters).
constexpr int kMaxScannedText = 4296;

// What a scanned text means: a text that decrypts with the QR payload cipher is a hotspot,
// anything else is read as a device by field position (further fields ignored). Nothing when
// it is neither: fewer than four fields, a hotspot without its separator, a device without a
// name or id or whose address is not an IPv4 address.
std::optional<ScanResult> verifier(const QString& text, const encryption::QrCipherKey& cipher);

} // namespace ovra::ui
