/*
 * Exercises DeploymentConfig. parse turns INI-style text into grouped settings, problems() names
 * required keys that are missing or malformed, and load reads a file but throws
 * DeploymentConfigError when the file is absent or too large. The last test checks how
 * assetsDirectory and assetPath choose the assets folder: first from the OVRA_ASSETS_DIR
 * environment variable, then from the source tree.
 */
#include "encryption_fixture.h"
#include "test_support.h"

#include "app/assets.h"
#include "app/deployment_config.h"

#include <QDir>

#include <gtest/gtest.h>

using ovra::app::DeploymentConfig;
using ovra::app::DeploymentConfigError;

TEST(DeploymentConfig, ReadsEveryKeyVerbatim)
{
    // The text has both comment markers, blanks around '=', a CRLF ending, an unknown key and a
    // same-named key in another section. The assertions below therefore check that only the first
    // '=' splits a line, blanks are trimmed, and values are looked up per section.
    const QByteArray text = "# comment\n"
                            "; another comment\n"
                            "[tls]\n"
                            "passphrase = a=b;c#d, e\n"
                            "cert_md5=0123456789abcdef0123456789abcdef\n"
                            "  key_md5 =  fedcba9876543210fedcba9876543210  \r\n"
                            "unknown = ignored\n"
                            "[qr_cipher]\nkey = k\niv = i\n"
                            "[cloud]\nendpoint = https://x.example\naccess_key = secret\nca_file = certs/ca.pem\n"
                            "[links]\ndownload_page = d\nlicence_terms = l\nphoto_profile = p\n"
                            "message_profile = m\nmail_address = a@example.org\ncode_profile = c\n"
                            "[ui]\nfooter_text = \"  Made with care, somewhere  \"\n"
                            "[other]\npassphrase = not the tls one\n";
    const DeploymentConfig config = DeploymentConfig::parse(text);
    // The value keeps '=', ';', '#' and ',', so none of them starts a comment or a new pair once
    // inside a value.
    EXPECT_EQ(config.tls.passphrase, "a=b;c#d, e");
    EXPECT_EQ(config.tls.certMd5, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config.tls.keyMd5, "fedcba9876543210fedcba9876543210");
    EXPECT_EQ(config.qrCipher.key, "k");
    EXPECT_EQ(config.qrCipher.iv, "i");
    EXPECT_EQ(config.cloud.endpoint, "https://x.example");
    EXPECT_EQ(config.cloud.accessKey, "secret");
    // The text has no bucket key, so this is the default value that parse supplies.
    EXPECT_EQ(config.cloud.bucket, "analytics-and-logs");
    EXPECT_EQ(config.cloud.caFile, "certs/ca.pem");
    EXPECT_EQ(config.links.downloadPage, "d");
    EXPECT_EQ(config.links.licenceTerms, "l");
    EXPECT_EQ(config.links.photoProfile, "p");
    EXPECT_EQ(config.links.messageProfile, "m");
    EXPECT_EQ(config.links.mailAddress, "a@example.org");
    EXPECT_EQ(config.links.codeProfile, "c");
    // The enclosing double quotes are removed, but the blanks inside them stay.
    EXPECT_EQ(config.links.footerText, "  Made with care, somewhere  ");
}

TEST(DeploymentConfig, ProblemsNameMissingValuesButNeverShowThem)
{
    DeploymentConfig config = DeploymentConfig::parse("[tls]\npassphrase = hunter2hunter22\n"
                                                      "cert_md5 = NOT-HEX\n[qr_cipher]\niv = short\n");
    const QStringList problems = config.problems();
    // cert_md5 is present but not hex, key_md5 and qr_cipher/key are absent, and the
    // five-character iv is reported too. Each problem is given as section/key, in this order.
    EXPECT_EQ(problems, (QStringList{"tls/cert_md5", "tls/key_md5", "qr_cipher/key", "qr_cipher/iv"}));
    // Only names are reported, so the pass phrase given above must not appear in the text.
    EXPECT_FALSE(problems.join(' ').contains("hunter2"));
}

TEST(DeploymentConfig, MissingOrOversizedFileThrowsWithoutValues)
{
    ovra::test::TempDataDir dir;
    EXPECT_THROW(DeploymentConfig::load(dir.file("absent.conf")), DeploymentConfigError);
    ASSERT_TRUE(ovra::test::writeAll(dir.file("big.conf"),
                                     QByteArray(DeploymentConfig::kMaxFileSize + 1, '#')));
    EXPECT_THROW(DeploymentConfig::load(dir.file("big.conf")), DeploymentConfigError);
}

TEST(DeploymentConfig, ShippedFileIsComplete)
{
    const DeploymentConfig config = ovra::test::shippedConfig();
    EXPECT_TRUE(config.problems().isEmpty()) << config.problems().join(", ").toStdString();
    EXPECT_EQ(config.tls.passphrase.size(), 15);
}

TEST(Assets, EnvironmentOverridesThenSourceTree)
{
    ovra::test::TempDataDir dir;
    qputenv("OVRA_ASSETS_DIR", dir.path().toUtf8());
    // Both sides are compared in cleaned form, the form in which assetsDirectory answers.
    EXPECT_EQ(ovra::app::assetsDirectory(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(ovra::app::assetPath("certs/cert.aes"), QDir::cleanPath(dir.path()) + "/certs/cert.aes");
    // The variable must be unset before the fallback is checked; this also keeps the override from
    // reaching later tests.
    qunsetenv("OVRA_ASSETS_DIR");
    // Test binaries have no assets folder beside them, so the source tree's is used.
    EXPECT_EQ(ovra::app::assetsDirectory(), QDir::cleanPath(OVRA_SOURCE_DIR "/assets"));
}
