/*
 * Tests TlsIdentity, which decrypts the encrypted certificate and key assets with the configured
 * pass phrase and checks them against their MD5 digests. It hands them out as a Cert, as the
 * certificate alone, or as a QSslConfiguration. Each test works on a private copy of the assets
 * and a temporary support directory, and records failures through the callback. The checks cover
 * which files appear in the support directory, and that each failure logs exactly one entry
 * without the pass phrase. They also check that a throwing callback does not escape.
 */
#include "encryption_fixture.h"
#include "test_support.h"

#include "core/encryption/aes_crypt_reader.h"
#include "core/encryption/aes_crypt_writer.h"
#include "core/encryption/tls_identity.h"

#include <QDir>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>

#include <gtest/gtest.h>

using namespace ovra::encryption;
using ovra::logger::LogEntry;
using ovra::test::readAll;
using ovra::test::TempDataDir;
using ovra::test::writeAll;

namespace {

// A support directory S, a private copy of the shipped assets to damage, and the log entries.
class TlsIdentityTest : public ::testing::Test {
public:
    // Only the two encrypted assets are copied. settings starts as the shipped TLS section, so a
    // test can change it before it calls identity().
    TlsIdentityTest() : settings(ovra::test::shippedConfig().tls)
    {
        for (const char* name : {"certs/cert.aes", "certs/key.aes"})
            EXPECT_TRUE(writeAll(assets.file(name), readAll(ovra::test::shippedAssets() + '/' + name)));
    }

    // A new TlsIdentity is built on each call, so it sees any change made to settings. The sink
    // appends to entries, which is mutable because this method is const.
    TlsIdentity identity() const
    {
        return TlsIdentity(support.path(), assets.path(), settings,
                           [this](const LogEntry& entry) { entries.push_back(entry); });
    }

    // Gives the path of a file inside the support directory.
    QString s(const QString& relative) const { return support.file(relative); }

    void expectNoDecryptedFiles() const
    {
        // Decrypted copies under these names must never remain in the support directory.
        EXPECT_FALSE(QFileInfo::exists(s("cert.pem")));
        EXPECT_FALSE(QFileInfo::exists(s("key.pem")));
    }

    QByteArray shippedPlain(const char* name) const
    {
        return AesCryptReader::decrypt(readAll(assets.file(name)), settings.passphrase).data;
    }

    TempDataDir support;
    TempDataDir assets;
    TlsSettings settings;
    mutable std::vector<LogEntry> entries;
};

} // namespace

TEST_F(TlsIdentityTest, InitCertsGivesCheckedMaterialAndLeavesOnlyEncryptedCopies)
{
    const std::optional<Cert> cert = identity().initCerts();
    ASSERT_TRUE(cert);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(cert->cert, shippedPlain("certs/cert.aes"));
    EXPECT_EQ(cert->key, shippedPlain("certs/key.aes"));
    EXPECT_FALSE(QSslCertificate::fromData(cert->cert, QSsl::Pem).isEmpty());

    // The support directory gets byte-identical copies of the encrypted assets. The key copy can
    // be read and written only by its owner (mode 0600).
    EXPECT_EQ(readAll(s("cert.aes")), readAll(assets.file("certs/cert.aes")));
    EXPECT_EQ(readAll(s("key.aes")), readAll(assets.file("certs/key.aes")));
    EXPECT_EQ(ovra::test::permissionBits(s("key.aes")), 0600);
    expectNoDecryptedFiles();
}

TEST_F(TlsIdentityTest, SuccessiveCallsGiveIdenticalMaterial)
{
    const TlsIdentity tls = identity();
    const std::optional<Cert> first = tls.initCerts();
    const std::optional<Cert> second = tls.initCerts();
    ASSERT_TRUE(first && second);
    // The second call runs with the support copies already in place, yet gives equal Cert
    // material.
    EXPECT_EQ(*first, *second);
}

TEST_F(TlsIdentityTest, OldInstallationLeftoversRemovedOnlyAsAPair)
{
    struct Case {
        bool cert;
        bool key;
        bool remainAfter;
    };
    // Each row reads (cert.pem present, key.pem present, kept afterwards). The old plain files are
    // deleted only when both exist; a lone file is left in place.
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        TempDataDir fresh;
        if (c.cert)
            ASSERT_TRUE(writeAll(fresh.file("certs/cert.pem"), "old cert"));
        if (c.key)
            ASSERT_TRUE(writeAll(fresh.file("certs/key.pem"), "old key"));
        // An empty callback is accepted as the sink.
        TlsIdentity(fresh.path(), assets.path(), settings, {}).initCerts();
        EXPECT_EQ(QFileInfo::exists(fresh.file("certs/cert.pem")), c.cert && c.remainAfter);
        EXPECT_EQ(QFileInfo::exists(fresh.file("certs/key.pem")), c.key && c.remainAfter);
    }
}

TEST_F(TlsIdentityTest, EachFailureLogsOneEntryAndLeavesNoDecryptedFile)
{
    struct Case {
        const char* name;
        std::function<void(TlsIdentityTest&)> damage;
        QString messagePart;
        bool keyOnly = false;  // the certificate alone (initCertificate) is still fine
    };
    // The "altered" cases damage only the key, so the certificate alone still passes. The
    // re-encrypted case shows that a valid encrypted file with the wrong content is caught only by
    // the digest check. A 32-character certificate digest of 'a's is well-formed but wrong.
    const Case cases[] = {
        {"wrong pass phrase", [](TlsIdentityTest& t) { t.settings.passphrase = "WrongPassphrase"; },
         "Wrong pass phrase"},
        {"no pass phrase", [](TlsIdentityTest& t) { t.settings.passphrase.clear(); },
         "No TLS pass phrase"},
        {"key asset byte altered",
         [](TlsIdentityTest& t) {
             QByteArray key = readAll(t.assets.file("certs/key.aes"));
             // Toggling bit 0x20 of the byte 40 from the end corrupts the ciphertext itself, and
             // decryption reports it as altered.
             key[key.size() - 40] = char(key[key.size() - 40] ^ 0x20);
             writeAll(t.assets.file("certs/key.aes"), key);
         },
         "altered", true},
        {"key asset holds other content",
         [](TlsIdentityTest& t) {
             QByteArray pem = t.shippedPlain("certs/key.aes");
             // One character of the plain key changes, so the re-encrypted file decrypts cleanly
             // but no longer matches key_md5.
             pem[pem.size() / 2] = pem[pem.size() / 2] == 'A' ? 'B' : 'A';
             writeAll(t.assets.file("certs/key.aes"),
                      AesCryptWriter::encrypt(pem, t.settings.passphrase).data);
         },
         TlsIdentity::kIntegrityFailure, true},
        {"certificate digest differs", [](TlsIdentityTest& t) { t.settings.certMd5 = QString(32, 'a'); },
         TlsIdentity::kIntegrityFailure},
        {"missing asset", [](TlsIdentityTest& t) { QFile::remove(t.assets.file("certs/cert.aes")); },
         "cert.aes"},
    };
    // The original settings and key are kept so that each case starts undamaged. The certificate
    // is restored from the shipped assets because one case deletes it.
    const TlsSettings original = settings;
    const QByteArray originalKey = readAll(assets.file("certs/key.aes"));
    for (const Case& c : cases) {
        settings = original;
        ASSERT_TRUE(writeAll(assets.file("certs/key.aes"), originalKey));
        ASSERT_TRUE(writeAll(assets.file("certs/cert.aes"),
                             readAll(ovra::test::shippedAssets() + "/certs/cert.aes")));
        // A crash of an earlier call must not leave a decrypted key lying around either.
        ASSERT_TRUE(writeAll(s("key.pem"), "stale"));
        entries.clear();
        c.damage(*this);

        // initCerts must fail and also delete the stale key.pem written above.
        EXPECT_FALSE(identity().initCerts()) << c.name;
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].source, "CERTIFICATE_INITIALIZATION") << c.name;
        EXPECT_TRUE(entries[0].message.contains(c.messagePart)) << c.name << ": "
                                                                 << entries[0].message.toStdString();
        // Whatever failed, the message must never contain the real pass phrase.
        EXPECT_FALSE(entries[0].message.contains(original.passphrase)) << c.name;
        EXPECT_TRUE(entries[0].time.isValid()) << c.name;
        expectNoDecryptedFiles();

        entries.clear();
        const std::optional<QByteArray> certificate = identity().initCertificate();
        // Only the key-damage cases leave the certificate usable, and then nothing is logged. In
        // every other case initCertificate logs one entry giving the same reason.
        EXPECT_EQ(certificate.has_value(), c.keyOnly) << c.name;
        EXPECT_EQ(entries.size(), c.keyOnly ? 0u : 1u) << c.name;
        if (!c.keyOnly && !entries.empty())
            EXPECT_TRUE(entries[0].message.contains(c.messagePart)) << c.name << ": "
                                                                     << entries[0].message.toStdString();
    }
}

// What a client pins: the same certificate as initCerts gives, without decrypting the key or
// writing any file.
TEST_F(TlsIdentityTest, InitCertificateGivesTheCheckedCertificateAloneAndWritesNothing)
{
    const std::optional<QByteArray> certificate = identity().initCertificate();
    ASSERT_TRUE(certificate);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(*certificate, shippedPlain("certs/cert.aes"));
    // Hidden entries are listed too, so no file of any kind may appear in the support directory.
    EXPECT_TRUE(QDir(support.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(TlsIdentityTest, ErrorSinkThatThrowsDoesNotEscape)
{
    settings.passphrase = "WrongPassphrase";
    const TlsIdentity tls(support.path(), assets.path(), settings,
                          [](const LogEntry&) { throw std::runtime_error("disk full"); });
    // The wrong pass phrase makes the sink throw. initCerts must swallow that and still return no
    // value.
    EXPECT_NO_THROW(EXPECT_FALSE(tls.initCerts()));
}

TEST_F(TlsIdentityTest, SecurityContextHoldsChainAndOpenedKey)
{
    const QSslConfiguration context = identity().getSecurityContext();
    // The chain holds exactly one certificate, with common name "Ovra", and the key is opened as a
    // private key.
    ASSERT_EQ(context.localCertificateChain().size(), 1);
    EXPECT_EQ(context.localCertificate().subjectInfo(QSslCertificate::CommonName), QStringList{"Ovra"});
    EXPECT_FALSE(context.privateKey().isNull());
    EXPECT_EQ(context.privateKey().type(), QSsl::PrivateKey);
}

TEST_F(TlsIdentityTest, SecurityContextFailsWithoutMaterial)
{
    settings.passphrase = "WrongPassphrase";
    // getSecurityContext throws when the material cannot be obtained, after logging that failure
    // once.
    EXPECT_THROW(identity().getSecurityContext(), SecurityContextError);
    EXPECT_EQ(entries.size(), 1u);

    const std::optional<Cert> cert = TlsIdentity(support.path(), assets.path(),
                                                 ovra::test::shippedConfig().tls, {})
                                         .initCerts();
    ASSERT_TRUE(cert);
    // The static form takes Cert material and a pass phrase. It throws for a wrong pass phrase,
    // for no material, and for text that is not a certificate.
    EXPECT_THROW(TlsIdentity::securityContext(cert, "WrongPassphrase"), SecurityContextError);
    EXPECT_THROW(TlsIdentity::securityContext(std::nullopt, settings.passphrase), SecurityContextError);
    EXPECT_THROW(TlsIdentity::securityContext(Cert{"not a certificate", cert->key},
                                              ovra::test::shippedConfig().tls.passphrase),
                 SecurityContextError);
}
