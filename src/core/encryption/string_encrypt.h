#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::encryption {

// The QR payload cipher of HOTSPOT codes: AES-256 in counter mode (the 16-byte initialisation
// vector is the first counter block, incremented as one big-endian 128-bit number), PKCS #7
// padding over 16-byte blocks, standard Base64 on the outside. The key is the UTF-8 bytes of a
// 32-character text, the vector those of a 16-character text (deployment settings).
struct QrCipherKey {
    QByteArray key;  // 32 bytes
    QByteArray iv;   // 16 bytes

    static QrCipherKey fromTexts(const QString& key, const QString& iv)
    {
        return {key.toUtf8(), iv.toUtf8()};
    }
    bool valid() const { return key.size() == 32 && iv.size() == 16; }
};

// The plain text, or nothing when the Base64 is invalid, the length is not a whole number of
// blocks, the padding is invalid or the key is not usable. Malformed UTF-8 in the plain text is
// replaced, not refused.
std::optional<QString> decryptString(const QString& text, const QrCipherKey& cipher);

// The inverse, for whoever makes HOTSPOT codes (tools/, tests); empty when the key is unusable.
QString encryptString(const QString& plainText, const QrCipherKey& cipher);

} // namespace ovra::encryption
