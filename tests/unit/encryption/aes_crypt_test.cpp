/*
 * Tests the AES Crypt reader, writer and format helpers: known answers, a stream built by hand,
 * round trips, tamper detection per field, malformed input, file output and the shipped
 * certificate and key. As these tests lay it out, a stream starts with 5 bytes holding the
 * signature "AES" and the version at byte 3. Extensions follow, each led by a 2-byte length. Then
 * come the 16-byte public IV, a 48-byte key block and its 32-byte HMAC, the padded content, a byte
 * holding the plain length modulo 16 and the content's 32-byte HMAC. Errors return in
 * AesCryptResult with a message.
 */
#include "encryption_fixture.h"
#include "test_support.h"

#include "core/encryption/aes_crypt_format.h"
#include "core/encryption/aes_crypt_reader.h"
#include "core/encryption/aes_crypt_writer.h"

#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>

#include <gtest/gtest.h>

using namespace ovra::encryption;
using ovra::test::TempDataDir;

namespace {

// The wrong pass phrase used below differs from it only in the last character.
const QString kPassphrase = QStringLiteral("Tr0ub4dor&3xyz!");

QByteArray sample(qsizetype size)
{
    // Deterministic bytes: (i * 131 + 7) & 0xff gives 7 at i = 0 and 138 at i = 1.
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 131 + 7) & 0xff);
    return data;
}

QByteArray encrypted(const QByteArray& plain, const QString& passphrase = kPassphrase)
{
    // Fails the current test, but still returns the data, when the writer reports an error.
    const AesCryptResult result = AesCryptWriter::encrypt(plain, passphrase);
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    return result.data;
}

qsizetype paddedSize(qsizetype plainSize)
{
    // Rounds up to whole cipher blocks; with 16-byte blocks 40 becomes 48, 16 stays 16 and 0 stays
    // 0.
    return (plainSize + aescrypt::kBlockSize - 1) / aescrypt::kBlockSize * aescrypt::kBlockSize;
}

} // namespace

// Known answer from an independent implementation of the format (version 0 streams share the
// key stretching with version 2): "kat password ✓" exercises the UTF-16LE pass phrase.
TEST(AesCryptFormat, KeyStretchingMatchesKnownAnswer)
{
    const QByteArray publicIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // 32 bytes is the AES-256 key size the HMAC and CBC calls below take.
    const QByteArray key = aescrypt::deriveKey(publicIv, QString::fromUtf8("kat password \u2713"));
    ASSERT_EQ(key.size(), 32);

    const QByteArray ciphertext = QByteArray::fromHex(
        "ef804658c589d49713ec4623c8e487d360aeb495b80917c0450ce9177bdbdad3");
    // The same stretched key serves as HMAC key on the ciphertext and on empty input, then as CBC
    // key with the public IV.
    EXPECT_EQ(aescrypt::hmacSha256(key, ciphertext).toHex(),
              "51c4628165631bb07613b920c4475267729137f234d5a81362a5bc94e4c4b388");
    EXPECT_EQ(aescrypt::hmacSha256(key, {}).toHex(),
              "1a1a502531d87f2d26658f0fe4c19b7209e68a7bdebd5ff54352723115d46144");
    const auto plain = aescrypt::cbc(false, key, publicIv, ciphertext);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->startsWith("Hello, AES Crypt!"));
}

// A stream laid out by hand (no extensions, fixed session values), as other writers produce it.
TEST(AesCryptReader, ReadsStreamWithoutExtensions)
{
    // Fixed IVs and session key make every byte of this stream predictable.
    const QByteArray publicIv(16, '\x11');
    const QByteArray sessionIv(16, '\x22');
    const QByteArray sessionKey(32, '\x33');
    const QByteArray plain = "seventeen bytes!!";
    const QByteArray derived = aescrypt::deriveKey(publicIv, kPassphrase);
    // The session IV and key, 48 bytes, are encrypted with the stretched key under the public IV;
    // their HMAC also uses the stretched key.
    const QByteArray keyBlock = *aescrypt::cbc(true, derived, publicIv, sessionIv + sessionKey);
    // 15 padding bytes take the 17-byte text to 32, two whole blocks.
    const QByteArray content =
        *aescrypt::cbc(true, sessionKey, sessionIv, plain + QByteArray(15, '\x0f'));

    // Seven leading bytes: signature, version 2, a zero byte and a zero extension length ending
    // the extensions; the length byte is 17 % 16 = 1.
    const QByteArray file = QByteArray("AES\x02\x00\x00\x00", 7) + publicIv + keyBlock
        + aescrypt::hmacSha256(derived, keyBlock) + content + char(plain.size() % 16)
        + aescrypt::hmacSha256(sessionKey, content);

    const AesCryptResult result = AesCryptReader::decrypt(file, kPassphrase);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.data, plain);
}

TEST(AesCryptReader, RoundTripsWriterOutputOfEverySize)
{
    // Sizes sit around the 16-byte block boundary, plus two larger inputs, one just over 1 MiB.
    for (const qsizetype size : {0, 1, 15, 16, 17, 4096 + 5, 1024 * 1024 + 3}) {
        const QByteArray plain = sample(size);
        const QByteArray file = encrypted(plain);
        const AesCryptResult result = AesCryptReader::decrypt(file, kPassphrase);
        ASSERT_TRUE(result.ok()) << size << ": " << result.message.toStdString();
        EXPECT_EQ(result.data, plain) << size;
    }
}

TEST(AesCryptReader, NonAsciiPassphraseRoundTrips)
{
    const QString passphrase = QString::fromUtf8("pässwörd ✓ 密码");
    // A non-ASCII pass phrase must reach the same key in writer and reader; a different one is
    // wrongPassphrase.
    const AesCryptResult result = AesCryptReader::decrypt(encrypted("text", passphrase), passphrase);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.data, "text");
    EXPECT_EQ(AesCryptReader::decrypt(encrypted("text", passphrase), "passwrd").error,
              AesCryptError::wrongPassphrase);
}

TEST(AesCryptWriter, EveryEncryptionUsesFreshRandomValues)
{
    // Fresh random IVs and session keys make two encryptions of the same text differ.
    EXPECT_NE(encrypted("same"), encrypted("same"));
}

TEST(AesCryptReader, WrongOrEmptyPassphraseIsRefused)
{
    const QByteArray file = encrypted("secret");
    const AesCryptResult wrong = AesCryptReader::decrypt(file, "Tr0ub4dor&3xyz?");
    EXPECT_EQ(wrong.error, AesCryptError::wrongPassphrase);
    EXPECT_TRUE(wrong.data.isEmpty());
    // A failed decrypt returns no data, and its message does not echo the pass phrase.
    EXPECT_FALSE(wrong.message.contains(kPassphrase));
    EXPECT_EQ(AesCryptReader::decrypt(file, "").error, AesCryptError::emptyPassphrase);
}

TEST(AesCryptReader, AlteredByteIsDetected)
{
    const QByteArray plain = sample(40);
    const QByteArray file = encrypted(plain);
    // fixed is where the public IV starts: for 40 plain bytes, the total minus 48 padded content
    // bytes minus kFixedOverhead leaves header and extensions.
    const qsizetype fixed = file.size() - paddedSize(plain.size()) - aescrypt::kFixedOverhead;
    const qsizetype end = file.size();
    struct Case {
        const char* field;
        qsizetype offset;
        AesCryptError expected;
    };
    // Past fixed the IV takes 16 bytes, the key block 48 and its HMAC 32, so content starts at
    // fixed + 96 and ends at end - 34, before the length byte. Damage before the content breaks
    // the key-block HMAC and reads as a wrong pass phrase; damage from the content on reads as
    // tampering.
    const Case cases[] = {
        {"public IV", fixed + 3, AesCryptError::wrongPassphrase},
        {"key block", fixed + 16 + 20, AesCryptError::wrongPassphrase},
        {"key block HMAC", fixed + 64 + 31, AesCryptError::wrongPassphrase},
        {"first content byte", fixed + 96, AesCryptError::tampered},
        {"last content byte", end - 34, AesCryptError::tampered},
        {"content HMAC", end - 1, AesCryptError::tampered},
        // Extensions are metadata outside both HMACs and do not change the plain text.
        {"extension container", 5 + 17 + 2 + 40, AesCryptError::none},
    };
    for (const Case& c : cases) {
        QByteArray altered = file;
        // Each case flips the lowest bit of one byte.
        altered[c.offset] = char(altered[c.offset] ^ 0x01);
        const AesCryptResult result = AesCryptReader::decrypt(altered, kPassphrase);
        EXPECT_EQ(result.error, c.expected) << c.field << ": " << result.message.toStdString();
        if (c.expected == AesCryptError::none)
            EXPECT_EQ(result.data, plain) << c.field;
        else
            EXPECT_TRUE(result.data.isEmpty()) << c.field;
    }
}

TEST(AesCryptReader, MalformedFilesAreRefused)
{
    const QByteArray file = encrypted(sample(40));
    QByteArray version1 = file;
    // Byte 3 holds the version.
    version1[3] = 1;
    QByteArray badLength = file;
    // size - 33 is the length byte; 16 lies outside 0 to 15.
    badLength[file.size() - 33] = 16;
    QByteArray tooManyExtensions("AES\x02\x00", 5);
    // Each entry is a length of 1 and one byte, kMaxExtensions + 1 of them, followed by the stream
    // from its public IV on: kFixedOverhead plus 48 content bytes.
    for (int i = 0; i < AesCryptReader::kMaxExtensions + 1; ++i)
        tooManyExtensions.append(QByteArray("\x00\x01x", 3));
    tooManyExtensions.append(file.mid(file.size() - aescrypt::kFixedOverhead - 48));

    struct Case {
        const char* name;
        QByteArray data;
        AesCryptError expected;
    };
    // "last block cut" drops the final 16 content bytes but keeps the length byte and HMAC, so the
    // shape stays valid and only the HMAC catches it; every case must also give a message.
    const Case cases[] = {
        {"empty", {}, AesCryptError::notAesCrypt},
        {"other format", QByteArray("\x89PNG\r\n\x1a\n", 8) + file, AesCryptError::notAesCrypt},
        {"signature only", "AES", AesCryptError::truncated},
        {"version 1", version1, AesCryptError::unsupportedVersion},
        {"ends in extensions", file.left(12), AesCryptError::truncated},
        {"extension longer than file", QByteArray("AES\x02\x00\xff\xff", 7) + file.mid(5, 40),
         AesCryptError::truncated},
        {"ends in key block", file.left(file.size() - 48 - 40), AesCryptError::truncated},
        {"last byte cut", file.left(file.size() - 1), AesCryptError::truncated},
        {"last block cut", file.left(file.size() - 49) + file.right(33), AesCryptError::tampered},
        {"length byte out of range", badLength, AesCryptError::tampered},
        {"too many extensions", tooManyExtensions, AesCryptError::tampered},
    };
    for (const Case& c : cases) {
        const AesCryptResult result = AesCryptReader::decrypt(c.data, kPassphrase);
        EXPECT_EQ(result.error, c.expected) << c.name << ": " << result.message.toStdString();
        EXPECT_FALSE(result.message.isEmpty()) << c.name;
    }
}

TEST(AesCryptReader, DecryptFileWritesOwnerOnlyOutputAndNothingOnFailure)
{
    TempDataDir dir;
    const QString input = dir.file("in.aes");
    const QString output = dir.file("out.pem");
    ASSERT_TRUE(ovra::test::writeAll(input, encrypted("plain")));

    // The decrypted output is readable and writable by its owner only (0600).
    const AesCryptResult ok = AesCryptReader::decryptFile(input, output, kPassphrase, false);
    ASSERT_TRUE(ok.ok()) << ok.message.toStdString();
    EXPECT_EQ(ovra::test::readAll(output), "plain");
    EXPECT_EQ(ovra::test::permissionBits(output), 0600);

    // Without overwrite an existing output stays as it was.
    ASSERT_TRUE(ovra::test::writeAll(output, "older"));
    EXPECT_EQ(AesCryptReader::decryptFile(input, output, kPassphrase, false).error,
              AesCryptError::fileError);
    EXPECT_EQ(ovra::test::readAll(output), "older");
    EXPECT_TRUE(AesCryptReader::decryptFile(input, output, kPassphrase, true).ok());
    EXPECT_EQ(ovra::test::readAll(output), "plain");

    const QString failed = dir.file("failed.pem");
    EXPECT_EQ(AesCryptReader::decryptFile(input, failed, "wrong pass phrase", true).error,
              AesCryptError::wrongPassphrase);
    // A wrong pass phrase leaves no output file, and a missing input is a fileError.
    EXPECT_FALSE(QFileInfo::exists(failed));
    EXPECT_EQ(AesCryptReader::decryptFile(dir.file("missing.aes"), failed, kPassphrase, true).error,
              AesCryptError::fileError);
}

TEST(AesCryptReader, ShippedFilesOpenWithConfiguredPassphrase)
{
    // The configured TLS pass phrase must open both shipped files.
    const auto config = ovra::test::shippedConfig();
    const QString assets = ovra::test::shippedAssets();
    const AesCryptResult cert =
        AesCryptReader::decrypt(ovra::test::readAll(assets + "/certs/cert.aes"), config.tls.passphrase);
    const AesCryptResult key =
        AesCryptReader::decrypt(ovra::test::readAll(assets + "/certs/key.aes"), config.tls.passphrase);
    ASSERT_TRUE(cert.ok()) << cert.message.toStdString();
    ASSERT_TRUE(key.ok()) << key.message.toStdString();

    const QList<QSslCertificate> chain = QSslCertificate::fromData(cert.data, QSsl::Pem);
    ASSERT_FALSE(chain.isEmpty());
    EXPECT_EQ(chain.first().subjectInfo(QSslCertificate::CommonName), QStringList{"Ovra"});
    // The decrypted PEM holds an EC private key that opens with the same TLS pass phrase.
    EXPECT_FALSE(QSslKey(key.data, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey,
                         config.tls.passphrase.toUtf8()).isNull());
    // The key itself stays encrypted: without the pass phrase it does not open.
    EXPECT_TRUE(QSslKey(key.data, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey).isNull());
}
