#pragma once

#include <QByteArray>
#include <QString>

namespace ovra::encryption {

// Writes files that hold key material so that only the owner can read them (0600).
class OwnerOnlyFile {
public:
    // Replaces any file at path with a freshly created one (exclusive create, so a planted
    // symbolic link is never followed) holding data. On failure nothing is left at path and
    // the returned text says why; on success it is empty.
    static QString write(const QString& path, const QByteArray& data);
};

} // namespace ovra::encryption
