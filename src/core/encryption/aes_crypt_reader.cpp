/*
 * Parses and decrypts an AES Crypt version 2 buffer held entirely in memory, and wraps that in a
 * file-to-file variant. decrypt walks the layout with one running offset: header, skipped
 * extensions, the fixed-size IV and key block, then content sized by what remains. Each HMAC is
 * checked before the matching decryption: the key block's under the derived key, then the
 * content's under the session key recovered from the key block. decryptFile adds size, existence
 * and owner-only output handling around decrypt.
 */
#include "core/encryption/aes_crypt_reader.h"

#include "core/encryption/aes_crypt_format.h"
#include "core/encryption/owner_only_file.h"

#include <QFile>
#include <QFileInfo>

namespace ovra::encryption {

using namespace aescrypt;

namespace {

// Every file that stops before the named field is reported as AesCryptError::truncated.
AesCryptResult truncatedAt(const char* field)
{
    return AesCryptResult::failure(AesCryptError::truncated,
                                   QStringLiteral("The AES Crypt file ends inside its %1.")
                                       .arg(QLatin1String(field)));
}

} // namespace

AesCryptResult AesCryptReader::decrypt(const QByteArray& file, const QString& passphrase)
{
    if (passphrase.isEmpty())
        return AesCryptResult::failure(AesCryptError::emptyPassphrase,
                                       QStringLiteral("No pass phrase was given."));
    if (file.size() > kMaxFileSize)
        return AesCryptResult::failure(AesCryptError::tooLarge,
                                       QStringLiteral("The AES Crypt file is larger than %1 bytes.")
                                           .arg(kMaxFileSize));
    if (file.size() < 3 || !file.startsWith(kSignature))
        return AesCryptResult::failure(AesCryptError::notAesCrypt,
                                       QStringLiteral("Not an AES Crypt file."));
    if (file.size() < kHeaderSize)
        return truncatedAt("header");
    if (file.at(3) != kVersion)
        return AesCryptResult::failure(
            AesCryptError::unsupportedVersion,
            QStringLiteral("Unsupported AES Crypt version %1; only version 2 is read.")
                .arg(int(static_cast<unsigned char>(file.at(3)))));

    // Offset 4 is a reserved byte; it is not checked, and parsing continues right after it.
    qsizetype pos = kHeaderSize;
    // count holds the non-empty extensions seen so far, not the terminator, so 64 extensions pass
    // and a 65th is refused before its bytes are read.
    for (int count = 0;; ++count) {
        if (pos + 2 > file.size())
            return truncatedAt("extensions");
        const int length = (static_cast<unsigned char>(file.at(pos)) << 8)
            | static_cast<unsigned char>(file.at(pos + 1));
        pos += 2;
        if (length == 0)
            break;
        if (count >= kMaxExtensions)
            return AesCryptResult::failure(AesCryptError::tampered,
                                           QStringLiteral("The AES Crypt file has too many extensions."));
        if (pos + length > file.size())
            return truncatedAt("extensions");
        pos += length;  // extensions carry metadata only, nothing needed for decryption
    }

    // At least 129 bytes must follow the extensions: 16 IV, 48 key block, 32 MAC, 1 modulo byte
    // and 32 MAC. This keeps every later mid and at() in range, and contentSize is never negative.
    if (file.size() - pos < kFixedOverhead)
        return truncatedAt("key block");
    const QByteArray publicIv = file.mid(pos, kBlockSize);
    pos += kBlockSize;
    const QByteArray keyBlock = file.mid(pos, kKeyBlockSize);
    pos += kKeyBlockSize;
    const QByteArray keyBlockMac = file.mid(pos, kHmacSize);
    pos += kHmacSize;

    // Content is everything between the key block MAC and the trailing 33 bytes. For example, 34
    // bytes left after the key block MAC give 1 byte of content, which fails the block check.
    const qsizetype contentSize = file.size() - pos - 1 - kHmacSize;
    if (contentSize % kBlockSize != 0)
        return AesCryptResult::failure(
            AesCryptError::truncated,
            QStringLiteral("The AES Crypt content is not a whole number of blocks (truncated or damaged file)."));
    const QByteArray content = file.mid(pos, contentSize);
    pos += contentSize;
    const int lastBlockLength = static_cast<unsigned char>(file.at(pos));
    pos += 1;
    const QByteArray contentMac = file.mid(pos, kHmacSize);

    QByteArray derivedKey = deriveKey(publicIv, passphrase);
    if (derivedKey.isEmpty())
        return AesCryptResult::failure(AesCryptError::cryptoFailure,
                                       QStringLiteral("Key derivation failed."));
    // The MAC covers the encrypted key block, so a wrong pass phrase is caught without decrypting
    // anything. cbc runs only on a match, and derivedKey is wiped before either outcome returns.
    const bool keyBlockValid = constantTimeEquals(hmacSha256(derivedKey, keyBlock), keyBlockMac);
    std::optional<QByteArray> sessionBlock;
    if (keyBlockValid)
        sessionBlock = cbc(false, derivedKey, publicIv, keyBlock);
    wipe(derivedKey);
    if (!keyBlockValid)
        return AesCryptResult::failure(
            AesCryptError::wrongPassphrase,
            QStringLiteral("Wrong pass phrase, or the AES Crypt file header is damaged."));
    if (!sessionBlock)
        return AesCryptResult::failure(AesCryptError::cryptoFailure,
                                       QStringLiteral("Decrypting the AES Crypt key block failed."));

    // The 48 decrypted bytes split into the session IV (first 16) and the session key (next 32).
    // The combined buffer is wiped once both are copied out.
    const QByteArray sessionIv = sessionBlock->left(kBlockSize);
    QByteArray sessionKey = sessionBlock->mid(kBlockSize, kKeySize);
    wipe(*sessionBlock);
    const bool contentValid = constantTimeEquals(hmacSha256(sessionKey, content), contentMac);
    std::optional<QByteArray> plain;
    if (contentValid)
        plain = cbc(false, sessionKey, sessionIv, content);
    wipe(sessionKey);
    if (!contentValid)
        return AesCryptResult::failure(
            AesCryptError::tampered,
            QStringLiteral("The AES Crypt content has been altered (HMAC mismatch)."));
    if (!plain)
        return AesCryptResult::failure(AesCryptError::cryptoFailure,
                                       QStringLiteral("Decrypting the AES Crypt content failed."));

    // The modulo byte must be 0 to 15, and empty content allows only 0. A nonzero value is the
    // count of real bytes in the last block: with 16 bytes of content and byte 5, 11 padding bytes
    // are chopped, leaving 5.
    if (lastBlockLength >= kBlockSize || (content.isEmpty() && lastBlockLength != 0))
        return AesCryptResult::failure(AesCryptError::tampered,
                                       QStringLiteral("The AES Crypt length byte is invalid."));
    if (lastBlockLength != 0)
        plain->chop(kBlockSize - lastBlockLength);
    return AesCryptResult::success(std::move(*plain));
}

AesCryptResult AesCryptReader::decryptFile(const QString& inputPath, const QString& outputPath,
                                           const QString& passphrase, bool overwrite)
{
    // The size is checked through QFile before readAll, so an oversized file is never loaded.
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        return AesCryptResult::failure(AesCryptError::fileError,
                                       QStringLiteral("Cannot read %1: %2").arg(inputPath, input.errorString()));
    if (input.size() > kMaxFileSize)
        return AesCryptResult::failure(AesCryptError::tooLarge,
                                       QStringLiteral("%1 is larger than %2 bytes.").arg(inputPath).arg(kMaxFileSize));
    const QByteArray encrypted = input.readAll();
    input.close();

    // The existence check and decrypt both run before anything is written, so a failed decryption
    // leaves outputPath untouched.
    if (!overwrite && QFileInfo::exists(outputPath))
        return AesCryptResult::failure(AesCryptError::fileError,
                                       QStringLiteral("%1 already exists.").arg(outputPath));
    AesCryptResult result = decrypt(encrypted, passphrase);
    if (!result.ok())
        return result;
    // A write failure turns the result into fileError and drops the plain text from it.
    if (const QString error = OwnerOnlyFile::write(outputPath, result.data); !error.isEmpty())
        return AesCryptResult::failure(AesCryptError::fileError, error);
    return result;
}

} // namespace ovra::encryption
