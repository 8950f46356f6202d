/*
 * Builds an AES Crypt version 2 file in memory from fresh random material: a public IV, a session
 * IV and a session key. The session IV and key are encrypted as one key block under the key
 * derived from the pass phrase and public IV. The padded plain text is encrypted under the session
 * key, and each ciphertext gets an HMAC under the key that encrypted it. Key buffers are wiped
 * right after their last use, before the checks on the results. The output is assembled in the
 * order AesCryptReader::decrypt parses it.
 */
#include "core/encryption/aes_crypt_writer.h"

#include "core/encryption/aes_crypt_format.h"
#include "core/encryption/owner_only_file.h"

#include <openssl/rand.h>

namespace ovra::encryption {

using namespace aescrypt;

namespace {

std::optional<QByteArray> randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // Any result other than 1 fails the whole encryption rather than continuing with the
    // zero-filled buffer.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return std::nullopt;
    return bytes;
}

void appendExtension(QByteArray& out, const QByteArray& extension)
{
    // Two-byte big-endian length, then the bytes; the 128-byte container below is written as 0x00
    // 0x80.
    out.append(char(extension.size() >> 8));
    out.append(char(extension.size() & 0xff));
    out.append(extension);
}

AesCryptResult cryptoFailure(const char* what)
{
    return AesCryptResult::failure(AesCryptError::cryptoFailure, QString::fromLatin1(what));
}

} // namespace

AesCryptResult AesCryptWriter::encrypt(const QByteArray& plain, const QString& passphrase)
{
    if (passphrase.isEmpty())
        return AesCryptResult::failure(AesCryptError::emptyPassphrase,
                                       QStringLiteral("No pass phrase was given."));
    if (plain.size() > kMaxPlainSize)
        return AesCryptResult::failure(AesCryptError::tooLarge,
                                       QStringLiteral("The input is larger than %1 bytes.").arg(kMaxPlainSize));

    const auto publicIv = randomBytes(kBlockSize);
    const auto sessionIv = randomBytes(kBlockSize);
    auto sessionKey = randomBytes(kKeySize);
    if (!publicIv || !sessionIv || !sessionKey)
        return cryptoFailure("The random generator failed.");

    QByteArray derivedKey = deriveKey(*publicIv, passphrase);
    if (derivedKey.isEmpty())
        return cryptoFailure("Key derivation failed.");
    // 16-byte session IV followed by the 32-byte session key: 48 bytes, exactly three blocks, as
    // cbc without padding requires.
    QByteArray sessionBlock = *sessionIv + *sessionKey;
    const auto keyBlock = cbc(true, derivedKey, *publicIv, sessionBlock);
    const QByteArray keyBlockMac = keyBlock ? hmacSha256(derivedKey, *keyBlock) : QByteArray();
    wipe(sessionBlock);
    wipe(derivedKey);
    if (!keyBlock || keyBlockMac.isEmpty())
        return cryptoFailure("Encrypting the key block failed.");

    // The last block is filled with the pad length, like PKCS #7; a whole last block gets none.
    const int lastBlockLength = int(plain.size() % kBlockSize);
    // For example, 20 bytes of plain text give 20 % 16 = 4, so 12 bytes of value 12 are appended,
    // 32 bytes are encrypted and the modulo byte records 4. An empty input or a 32-byte input is
    // encrypted unpadded.
    QByteArray padded = plain;
    if (lastBlockLength != 0)
        padded.append(QByteArray(kBlockSize - lastBlockLength, char(kBlockSize - lastBlockLength)));
    const auto content = cbc(true, *sessionKey, *sessionIv, padded);
    wipe(padded);
    const QByteArray contentMac = content ? hmacSha256(*sessionKey, *content) : QByteArray();
    wipe(*sessionKey);
    if (!content || contentMac.isEmpty())
        return cryptoFailure("Encrypting the content failed.");

    QByteArray out;
    out.reserve(content->size() + 256);
    out.append(kSignature, 3);
    out.append(kVersion);
    // Reserved byte after the version; the reader skips it.
    out.append('\0');
    appendExtension(out, QByteArrayLiteral("CREATED_BY") + '\0' + QByteArrayLiteral("Ovra"));
    // An empty container leaves room for tools that add extensions in place.
    appendExtension(out, QByteArray(128, '\0'));
    // Two zero bytes: the length-0 terminator of the extension list.
    out.append(2, '\0');
    out.append(*publicIv);
    out.append(*keyBlock);
    out.append(keyBlockMac);
    out.append(*content);
    out.append(char(lastBlockLength));
    out.append(contentMac);
    return AesCryptResult::success(std::move(out));
}

AesCryptResult AesCryptWriter::encryptToFile(const QByteArray& plain, const QString& outputPath,
                                             const QString& passphrase)
{
    // Encrypts first, so nothing is written when encryption fails.
    AesCryptResult result = encrypt(plain, passphrase);
    if (!result.ok())
        return result;
    if (const QString error = OwnerOnlyFile::write(outputPath, result.data); !error.isEmpty())
        return AesCryptResult::failure(AesCryptError::fileError, error);
    return result;
}

} // namespace ovra::encryption
