#pragma once

#include "core/encryption/tls_settings.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace ovra::app {

// The deployment file could not be read; the text names the file and the reason, never a value.
class DeploymentConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Key and initialisation vector of the QR payload cipher, as configured texts
// (their UTF-8 bytes are the AES key and the counter block).
struct QrCipherSettings {
    QString key;  // 32 characters
    QString iv;   // 16 characters
};

struct CloudSettings {
    QString endpoint;
    QString accessKey;
    QString bucket;
    QString caFile;  // extra CA certificates (PEM) for a private endpoint; relative to the assets
};

struct LinkSettings {
    QString downloadPage;
    QString licenceTerms;
    QString photoProfile;
    QString messageProfile;
    QString mailAddress;
    QString codeProfile;
    // The one line above the settings footer's link glyphs.
    QString footerText;
};

// Deployment material outside the user settings, read from assets/deployment.conf at start.
// The file's keys are documented at its top. Secrets in here (TLS pass phrase, QR cipher key,
// cloud access key) are never logged or shown.
struct DeploymentConfig {
    static constexpr qint64 kMaxFileSize = 64 * 1024;
    static inline const QString kFileName = QStringLiteral("deployment.conf");

    encryption::TlsSettings tls;
    QrCipherSettings qrCipher;
    CloudSettings cloud;
    LinkSettings links;

    // Reads an INI-style file: "[group]" lines, "key = value" lines, "#" or ";" comment lines.
    // A value may be wrapped in double quotes to keep leading or trailing spaces; nothing
    // else is interpreted. Absent keys stay empty (the bucket defaults to "analytics-and-logs").
    // Throws DeploymentConfigError when the file is missing, unreadable or too large.
    static DeploymentConfig load(const QString& path);
    static DeploymentConfig parse(const QByteArray& text);

    // Loads assetsDirectory() + "/deployment.conf".
    static DeploymentConfig loadFromAssets();

    // "group/key" names of required values that are absent or malformed. Values never appear.
    QStringList problems() const;
};

} // namespace ovra::app
