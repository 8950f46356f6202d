/*
 * Encrypts and decrypts short texts with AES-256-CTR through OpenSSL, with PKCS #7 padding and
 * Base64 on top. Both directions share applyKeystream, because CTR encryption and decryption are
 * the same operation. Padding is added before it on encryption, and checked and stripped after it
 * on decryption.
 */
#include "core/encryption/string_encrypt.h"

#include <openssl/evp.h>

#include <memory>

namespace ovra::encryption {

namespace {

constexpr int kBlock = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Counter mode is its own inverse: the same keystream encrypts and decrypts.
std::optional<QByteArray> applyKeystream(const QByteArray& input, const QrCipherKey& cipher)
{
    // A key that is not 32 bytes or an IV that is not 16 bytes is refused before OpenSSL sees it.
    if (!cipher.valid())
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr,
                              reinterpret_cast<const unsigned char*>(cipher.key.constData()),
                              reinterpret_cast<const unsigned char*>(cipher.iv.constData()))
               != 1)
        return std::nullopt;
    // One block of headroom for EVP_EncryptFinal_ex; the buffer is then shrunk to the bytes
    // actually produced.
    QByteArray output(input.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                          reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written,
                               &last)
               != 1)
        return std::nullopt;
    output.resize(written + last);
    return output;
}

} // namespace

std::optional<QString> decryptString(const QString& text, const QrCipherKey& cipher)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Text outside Latin-1 cannot be Base64; toLatin1 would have turned it into '?'.
    if (!decoded || text.toLatin1() != text.toUtf8() || decoded.decoded.isEmpty()
        || decoded.decoded.size() % kBlock != 0)
        return std::nullopt;
    const auto plain = applyKeystream(decoded.decoded, cipher);
    if (!plain)
        return std::nullopt;
    // The last byte gives the pad length, 1 to 16, and each of those final bytes must equal it.
    // The decoded data is at least one block, so the pad never reaches past the start.
    const int pad = static_cast<unsigned char>(plain->back());
    if (pad < 1 || pad > kBlock)
        return std::nullopt;
    for (qsizetype i = plain->size() - pad; i < plain->size(); ++i) {
        if (static_cast<unsigned char>(plain->at(i)) != pad)
            return std::nullopt;
    }
    return QString::fromUtf8(plain->constData(), plain->size() - pad);
}

QString encryptString(const QString& plainText, const QrCipherKey& cipher)
{
    QByteArray bytes = plainText.toUtf8();
    // There is always 1 to 16 bytes of padding. For example, 5 bytes of text get 11 bytes of value
    // 11, while 0 or 16 bytes get a full block of 16s, so the ciphertext is never empty.
    const int pad = kBlock - int(bytes.size() % kBlock);
    bytes.append(pad, char(pad));
    const auto encrypted = applyKeystream(bytes, cipher);
    // Empty only when applyKeystream failed, as with an invalid key.
    return encrypted ? QString::fromLatin1(encrypted->toBase64()) : QString();
}

} // namespace ovra::encryption
