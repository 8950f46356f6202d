#pragma once

#include "app/deployment_config.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace ovra::test {

// The shipped assets folder of the source tree; tests never depend on where they run from.
inline QString shippedAssets()
{
    return QStringLiteral(OVRA_SOURCE_DIR "/assets");
}

inline app::DeploymentConfig shippedConfig()
{
    return app::DeploymentConfig::load(shippedAssets() + "/deployment.conf");
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The file's permission bits as the system reports them (-1 when it cannot be examined).
inline int permissionBits(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace ovra::test
