/*
 * Replaces a file with a freshly created one that only the owner can read and write, and removes
 * it again if the data could not be fully written.
 */
#include "core/encryption/owner_only_file.h"

#include <QFile>
#include <QFileInfo>

namespace ovra::encryption {

QString OwnerOnlyFile::write(const QString& path, const QByteArray& data)
{
    // exists() follows links; a dangling symbolic link must go too.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
        return QStringLiteral("Cannot replace %1").arg(path);

    QFile file(path);
    // NewOnly makes the open fail if anything appeared at path after the removal, instead of
    // opening it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    const bool written = file.write(data) == data.size();
    const bool flushed = file.flush();
    // Taken before close so the message describes the write or flush failure.
    const QString error = file.errorString();
    file.close();
    if (!written || !flushed) {
        QFile::remove(path);
        return QStringLiteral("Cannot write %1: %2").arg(path, error);
    }
    return {};
}

} // namespace ovra::encryption
