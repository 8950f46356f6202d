/*
 * Computes an MD5 digest as lower-case hex with OpenSSL's one-shot EVP_Digest and compares it with
 * an expected text.
 */
#include "core/encryption/md5_digest.h"

#include <openssl/evp.h>

namespace ovra::encryption {

QString Md5Digest::hex(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool Md5Digest::matches(const QByteArray& data, const QString& expected)
{
    const QString wanted = expected.trimmed().toLower();
    const QString actual = hex(data);
    // Both sides must be non-empty, so a failed digest, which yields an empty string, never
    // matches.
    return !wanted.isEmpty() && !actual.isEmpty() && actual == wanted;
}

} // namespace ovra::encryption
