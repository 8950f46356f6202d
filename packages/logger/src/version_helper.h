#pragma once

#include <QString>

#include <stdexcept>

namespace ovra::logger {

struct OvraVersion {
    QString version;
    QString buildNumber;
    QString channel;
};

// The release channel is encoded in the version name's first two characters.
class VersionHelper {
public:
    // Throws std::invalid_argument for a version name shorter than two characters.
    static QString getChannel(const QString& version);
    static OvraVersion versionInstalled(const QString& version, const QString& buildNumber);
};

} // namespace ovra::logger
