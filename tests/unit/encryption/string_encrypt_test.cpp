/*
 * Tests the QR payload cipher. encryptString and decryptString turn text into Base64 of
 * AES-256-CTR over PKCS #7-padded bytes and back again, using a QrCipherKey built from a key text
 * and an IV text. Decryption gives std::nullopt for anything that is not a well-formed ciphertext
 * under the given key, but it keeps malformed UTF-8 as replacement characters.
 */
#include <gtest/gtest.h>

#include "core/encryption/string_encrypt.h"

using namespace ovra::encryption;

namespace {

// The key text has 32 characters and the IV text 16, the byte sizes that AES-256 needs for its key
// and counter block.
const QrCipherKey kCipher =
    QrCipherKey::fromTexts(QStringLiteral("xr08dggr8nnytzurewmtx1sx78ez0ehn"),
                           QStringLiteral("0pejlox601mz8ega"));

} // namespace

// Vectors made with `openssl enc -aes-256-ctr -nopad` over PKCS #7-padded plain text.
TEST(QrPayloadCipher, DecryptsKnownVectors)
{
    EXPECT_EQ(decryptString("oA/Gm9GeTQN0bAYnmiOtmeDK3RUrl9pEQT652lu5sQg=", kCipher),
              QString::fromUtf8("Café Wi-Fi | s3cret pass!"));
    // The counter is one 128-bit number: from all ones it wraps to zero for the second block.
    const QrCipherKey wrapping{kCipher.key, QByteArray(16, char(0xff))};
    EXPECT_EQ(decryptString("BU5FlYh8S5SHUUzoJwZqIeceroeqcry7GNUa2PBEDaU=", wrapping),
              QStringLiteral("0123456789abcdef"));
}

TEST(QrPayloadCipher, EncryptRoundTripsAnyText)
{
    // The cases include the empty string and a 16-character text. That text fills one block
    // exactly, so PKCS #7 padding adds a whole extra block.
    for (const QString& text : {QString(), QStringLiteral("Desk | 10.0.0.1"),
                                QString::fromUtf8("名前 | パスワード"), QString(16, QLatin1Char('x'))}) {
        const QString code = encryptString(text, kCipher);
        // Even empty text gives a non-empty code, because padding always adds at least one block.
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(decryptString(code, kCipher), text);
    }
}

TEST(QrPayloadCipher, RefusesWhatIsNotACiphertext)
{
    const QString valid = encryptString(QStringLiteral("Home | pass"), kCipher);
    struct Case {
        const char* name;
        QString text;
        QrCipherKey cipher;
    };
    // The rows fail at different stages. Some text cannot be read as Base64 of whole cipher
    // blocks. An empty text leaves nothing to decrypt. A wrong 32-byte key decrypts but leaves
    // invalid padding. A 31-byte key cannot serve AES-256. Characters outside Latin-1 are not
    // Base64 text at all.
    const Case cases[] = {
        {"a DEVICE payload", QStringLiteral("Desk | 192.168.1.20 | Windows | abc"), kCipher},
        {"invalid Base64", QStringLiteral("!!!!"), kCipher},
        {"not whole blocks", QString::fromLatin1(QByteArray(15, 'a').toBase64()), kCipher},
        {"empty", QString(), kCipher},
        {"wrong key: padding fails", valid,
         QrCipherKey::fromTexts(QString(32, QLatin1Char('k')), QStringLiteral("0pejlox601mz8ega"))},
        {"unusable key", valid, QrCipherKey{QByteArray(31, 'k'), kCipher.iv}},
        {"non-Latin text", QString::fromUtf8("ÿÿÿÿ"), kCipher},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decryptString(c.text, c.cipher), std::nullopt) << c.name;
}

TEST(QrPayloadCipher, MalformedUtf8IsReplacedNotRefused)
{
    // "ab", then the bytes FF FE, which are not UTF-8 (made with openssl as above).
    const auto plain = decryptString("ggxfpnSyFmZVJmML6g/Spg==", kCipher);
    // The padding is valid here, so decryption succeeds; only the decoding of the text loses
    // bytes.
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->startsWith(QStringLiteral("ab")));
    EXPECT_TRUE(plain->contains(QChar::ReplacementCharacter));
}
