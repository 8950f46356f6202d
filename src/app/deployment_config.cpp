/*
 * Loads deployment settings from an INI-style file among the assets. load reads the file, refusing
 * one over kMaxFileSize bytes. parse flattens the text into group/key pairs and copies known keys
 * into DeploymentConfig fields, and problems() names the keys whose values are missing or
 * malformed. Parsing itself never fails: unknown keys are ignored, and missing ones become empty
 * strings, except the cloud bucket, which has a default.
 */
#include "app/deployment_config.h"

#include "app/assets.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace ovra::app {
namespace {

using Values = QHash<QString, QString>;  // "group/key" -> value

// Strips one pair of surrounding double quotes, so "abc" gives abc; the size check leaves a lone
// quote unchanged.
QString unquote(const QString& value)
{
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

Values parseIni(const QByteArray& text)
{
    Values values;
    QString group;
    // Splits on \n only; trimming then removes the \r of CRLF line ends as well as spaces.
    for (const QString& rawLine : QString::fromUtf8(text).split('\n')) {
        const QString line = rawLine.trimmed();
        // Comments are whole lines only; a # after a value stays part of that value.
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Keys before any section go under an empty group, e.g. /key.
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips lines with no = and lines starting with =, which would give an empty key.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Splits at the first =, so values may contain =; a repeated key replaces the earlier
        // value because insert overwrites.
        values.insert(group + '/' + key, unquote(line.mid(equals + 1).trimmed()));
    }
    return values;
}

bool isLowerHex(const QString& text, qsizetype length)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]*$"));
    // The pattern accepts any length, so the size check fixes it; uppercase hex digits fail.
    return text.size() == length && hex.match(text).hasMatch();
}

bool isLowerAlnum(const QString& text, qsizetype length)
{
    static const QRegularExpression alnum(QStringLiteral("^[0-9a-z]*$"));
    return text.size() == length && alnum.match(text).hasMatch();
}

} // namespace

DeploymentConfig DeploymentConfig::parse(const QByteArray& text)
{
    const Values v = parseIni(text);
    DeploymentConfig config;
    config.tls.passphrase = v.value("tls/passphrase");
    config.tls.certMd5 = v.value("tls/cert_md5");
    config.tls.keyMd5 = v.value("tls/key_md5");
    config.qrCipher.key = v.value("qr_cipher/key");
    config.qrCipher.iv = v.value("qr_cipher/iv");
    config.cloud.endpoint = v.value("cloud/endpoint");
    config.cloud.accessKey = v.value("cloud/access_key");
    // The only key with a default when absent.
    config.cloud.bucket = v.value("cloud/bucket", QStringLiteral("analytics-and-logs"));
    config.cloud.caFile = v.value("cloud/ca_file");
    config.links.downloadPage = v.value("links/download_page");
    config.links.licenceTerms = v.value("links/licence_terms");
    config.links.photoProfile = v.value("links/photo_profile");
    config.links.messageProfile = v.value("links/message_profile");
    config.links.mailAddress = v.value("links/mail_address");
    config.links.codeProfile = v.value("links/code_profile");
    // Read from the ui group but stored among the links fields.
    config.links.footerText = v.value("ui/footer_text");
    return config;
}

DeploymentConfig DeploymentConfig::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DeploymentConfigError("Cannot read deployment file " + path.toStdString() + ": "
                                    + file.errorString().toStdString());
    // Checked after opening and before reading, so an oversized file is never read into memory.
    if (file.size() > kMaxFileSize)
        throw DeploymentConfigError("Deployment file " + path.toStdString() + " is larger than "
                                    + std::to_string(kMaxFileSize) + " bytes");
    return parse(file.readAll());
}

DeploymentConfig DeploymentConfig::loadFromAssets()
{
    return load(assetPath(kFileName));
}

QStringList DeploymentConfig::problems() const
{
    // Names every failing key, so an empty list means all checks passed; cloud and links values
    // are not checked here.
    QStringList missing;
    if (tls.passphrase.isEmpty())
        missing << "tls/passphrase";
    // Digests must be exactly 32 lowercase hex characters.
    if (!isLowerHex(tls.certMd5, 32))
        missing << "tls/cert_md5";
    if (!isLowerHex(tls.keyMd5, 32))
        missing << "tls/key_md5";
    // The key needs 32 and the iv 16 lowercase letters or digits.
    if (!isLowerAlnum(qrCipher.key, 32))
        missing << "qr_cipher/key";
    if (!isLowerAlnum(qrCipher.iv, 16))
        missing << "qr_cipher/iv";
    return missing;
}

} // namespace ovra::app
