/*
 * Maps a version name's two-letter prefix to a release channel and bundles the channel with the
 * version name and build number.
 */
#include "version_helper.h"

namespace ovra::logger {

QString VersionHelper::getChannel(const QString& version)
{
    if (version.size() < 2)
        throw std::invalid_argument("Version name too short: \"" + version.toStdString() + "\"");
    // Only the first two characters count, compared case-sensitively: "CB1.2" gives "Internal
    // Testing".
    const QString code = version.left(2);
    if (code == QLatin1String("CB"))
        return QStringLiteral("Internal Testing");
    if (code == QLatin1String("EA"))
        return QStringLiteral("Early Access");
    if (code == QLatin1String("PB"))
        return QStringLiteral("Public Beta");
    // Any other prefix, lower-case forms of the known ones included, falls to the stable channel.
    return QStringLiteral("Public Stable");
}

OvraVersion VersionHelper::versionInstalled(const QString& version, const QString& buildNumber)
{
    return OvraVersion{version, buildNumber, getChannel(version)};
}

} // namespace ovra::logger
