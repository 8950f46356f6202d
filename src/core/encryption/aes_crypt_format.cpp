/*
 * Building blocks for passphrase-based encryption: passphrase to UTF-16LE bytes, key stretching by
 * iterated SHA-256 seeded with an IV, HMAC-SHA256, constant-time comparison, unpadded AES-256-CBC
 * and wiping of secret buffers. Each function stands alone, and every failure gives an empty or
 * absent result rather than partial data.
 */
#include "core/encryption/aes_crypt_format.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace ovra::encryption::aescrypt {

QByteArray passphraseBytes(const QString& passphrase)
{
    // Each QChar gives its low byte and then its high byte, so "A" (0x0041) becomes 0x41 0x00; a
    // surrogate pair passes as two units.
    QByteArray bytes;
    bytes.reserve(passphrase.size() * 2);
    for (const QChar c : passphrase) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray deriveKey(const QByteArray& publicIv, const QString& passphrase)
{
    QByteArray password = passphraseBytes(passphrase);
    // The digest starts as the IV in kKeySize zero bytes; a shorter IV leaves a zero tail, and a
    // longer one is cut off.
    QByteArray digest(kKeySize, '\0');
    std::copy_n(publicIv.constData(), std::min<qsizetype>(publicIv.size(), kKeySize), digest.data());

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Fetched once: initialising with EVP_sha256() looks the digest up in the providers again
    // on every one of the 8192 rounds, which costs seven times the hashing itself.
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr),
                                                           EVP_MD_free);
    bool ok = ctx != nullptr && sha256 != nullptr;
    // Each round hashes digest plus password into the digest, and the loop stops at the first
    // failed call.
    for (int round = 0; ok && round < kKeyStretchRounds; ++round) {
        unsigned int length = 0;
        ok = EVP_DigestInit_ex2(ctx.get(), sha256.get(), nullptr) == 1
            && EVP_DigestUpdate(ctx.get(), digest.constData(), digest.size()) == 1
            && EVP_DigestUpdate(ctx.get(), password.constData(), password.size()) == 1
            && EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) == 1;
    }
    // The password copy is wiped on both the success and the failure path.
    wipe(password);
    // A failure gives an empty array, never a partly stretched key.
    if (!ok)
        return {};
    return digest;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    QByteArray mac(kHmacSize, '\0');
    unsigned int length = 0;
    const unsigned char* result = HMAC(EVP_sha256(), key.constData(), int(key.size()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       size_t(data.size()),
                                       reinterpret_cast<unsigned char*>(mac.data()), &length);
    // A failed call or an unexpected length gives an empty array.
    if (result == nullptr || length != kHmacSize)
        return {};
    return mac;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // Sizes are compared first; only the contents are compared in constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

std::optional<QByteArray> cbc(bool encrypt, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data)
{
    // Without padding the data must be whole blocks. Empty data passes this check and gives an
    // empty result.
    if (key.size() != kKeySize || iv.size() != kBlockSize || data.size() % kBlockSize != 0)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    // With padding off, the output is exactly as long as the input, which is checked at the end.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return std::nullopt;

    QByteArray out(data.size(), '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // EVP lengths are int: feed large inputs in slices that stay far below INT_MAX.
    constexpr qsizetype kSlice = 1 << 30;
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < data.size(); offset += kSlice) {
        // A 3 GiB input goes in as three 1 GiB slices.
        const int chunk = int(std::min(kSlice, data.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(ctx.get(), o + written, &produced, in + offset, chunk) != 1)
            return std::nullopt;
        written += produced;
    }
    int tail = 0;
    // Fails unless every input byte produced an output byte.
    if (EVP_CipherFinal_ex(ctx.get(), o + written, &tail) != 1 || written + tail != data.size())
        return std::nullopt;
    return out;
}

void wipe(QByteArray& secret)
{
    // The buffer is cleansed in place before clear() lets it go.
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace ovra::encryption::aescrypt
