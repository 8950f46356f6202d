#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Layout and primitives of the AES Crypt file format, version 2:
//   "AES" 0x02 0x00
//   extensions: { 2-byte big-endian length, bytes }* terminated by length 0
//   public IV (16)
//   key block (48): session IV (16) + session key (32), AES-256-CBC under the derived key
//   HMAC-SHA256 of the key block under the derived key (32)
//   content: AES-256-CBC under the session key and IV, padded to whole blocks
//   one byte: plain text length modulo 16
//   HMAC-SHA256 of the content under the session key (32)
// The derived key is SHA-256 applied 8192 times to (digest || pass phrase as UTF-16LE),
// starting from the public IV padded with zeros to 32 bytes.
namespace ovra::encryption::aescrypt {

inline constexpr char kSignature[] = "AES";
inline constexpr char kVersion = 2;
inline constexpr int kBlockSize = 16;
inline constexpr int kKeySize = 32;
inline constexpr int kHmacSize = 32;
inline constexpr int kKeyBlockSize = kBlockSize + kKeySize;
inline constexpr int kKeyStretchRounds = 8192;
inline constexpr int kHeaderSize = 5;
// Fixed part after the extensions: public IV, key block, its HMAC, modulo byte, content HMAC.
inline constexpr int kFixedOverhead = kBlockSize + kKeyBlockSize + kHmacSize + 1 + kHmacSize;

QByteArray passphraseBytes(const QString& passphrase);
QByteArray deriveKey(const QByteArray& publicIv, const QString& passphrase);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// AES-256-CBC without padding; data must be a whole number of blocks. Absent on failure.
std::optional<QByteArray> cbc(bool encrypt, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data);

// Overwrites a buffer holding secret material before it is released.
void wipe(QByteArray& secret);

} // namespace ovra::encryption::aescrypt
