/*
 * Checks Md5Digest. hex gives lower-case hex digests, and matches compares data with an expected
 * digest text: it accepts any case and surrounding blanks, but refuses different content, a short
 * digest or an empty expectation. The last test decrypts the shipped certificate and key with
 * AesCryptReader and checks them against the digests in the shipped configuration.
 */
#include "encryption_fixture.h"

#include "core/encryption/aes_crypt_reader.h"
#include "core/encryption/md5_digest.h"

#include <gtest/gtest.h>

using ovra::encryption::AesCryptReader;
using ovra::encryption::Md5Digest;

TEST(Md5Digest, KnownDigestsAsLowerCaseHex)
{
    EXPECT_EQ(Md5Digest::hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Digest::hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Digest, MatchesOnlyTheSameContent)
{
    struct Case {
        QByteArray data;
        QString expected;
        bool matches;
    };
    // The second row shows that upper-case hex with spaces still matches. The fourth has only 31
    // digits. The last shows that an empty expected digest is refused even for empty data.
    const Case cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72", true},
        {"abc", " 900150983CD24FB0D6963F7D28E17F72 ", true},
        {"abd", "900150983cd24fb0d6963f7d28e17f72", false},
        {"abc", "900150983cd24fb0d6963f7d28e17f7", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5Digest::matches(c.data, c.expected), c.matches) << c.expected.toStdString();
}

TEST(Md5Digest, ShippedFilesMatchConfiguredDigests)
{
    const auto config = ovra::test::shippedConfig();
    const QString certs = ovra::test::shippedAssets() + "/certs/";
    const QByteArray cert =
        AesCryptReader::decrypt(ovra::test::readAll(certs + "cert.aes"), config.tls.passphrase).data;
    const QByteArray key =
        AesCryptReader::decrypt(ovra::test::readAll(certs + "key.aes"), config.tls.passphrase).data;
    EXPECT_TRUE(Md5Digest::matches(cert, config.tls.certMd5));
    EXPECT_TRUE(Md5Digest::matches(key, config.tls.keyMd5));
    // Shows that the digests are not interchangeable, so a swapped pairing would fail.
    EXPECT_FALSE(Md5Digest::matches(cert, config.tls.keyMd5));
}
