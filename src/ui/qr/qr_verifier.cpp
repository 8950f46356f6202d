#include "ui/qr/qr_verifier.h"

#include <QHostAddress>
#include <QStringList>

namespace ovra::ui {

namespace {

const QString kSeparator = QStringLiteral(" | ");

// The address is dialled when the user sends to the tile: only a plain IPv4 address passes,
// never a host name or anything a resolver would interpret.
bool isIpv4(const QString& text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol
           && address.toString() == text;
}

} // namespace

std::optional<ScanResult> verifier(const QString& text, const encryption::QrCipherKey& cipher)
{
    if (text.isEmpty() || text.size() > kMaxScannedText)
        return std::nullopt;
    if (const auto plain = encryption::decryptString(text, cipher)) {
        const QStringList parts = plain->split(kSeparator);
        // Codes of the hotspot producer always carry the separator; without it the text is
        // not a network to join.
        if (parts.size() < 2)
            return std::nullopt;
        return ScannedHotspot{parts.at(0), parts.at(1)};
    }
    const QStringList parts = text.split(kSeparator);
    if (parts.size() < 4)
        return std::nullopt;
    ScannedDevice device{parts.at(0), parts.at(1), parts.at(2), parts.at(3)};
    if (device.name.isEmpty() || device.id.isEmpty() || !isIpv4(device.ip))
        return std::nullopt;
    return device;
}

} // namespace ovra::ui
