/*
 * Shapes received file names: stripping directory parts, splitting off the extension and adding a
 * random suffix.
 */
#include "services/file_naming.h"

#include "services/random_names.h"

namespace ovra {

QString _fixFileName(const QString& name)
{
    // lastIndexOf gives -1 when a separator is absent, so "a/b\c.txt" becomes "c.txt" and "c.txt"
    // stays whole.
    const auto cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString _getFileNameNoExt(const QStringList& parts)
{
    if (parts.size() <= 1)
        return {};
    return parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
}

QString uniqueFileName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    // For "photo.tar.gz" the parts are photo, tar and gz, giving "photo.tar_" plus six characters
    // plus ".gz".
    return _getFileNameNoExt(parts) + QLatin1Char('_') + getRandomString(6) + QLatin1Char('.')
           + parts.last();
}

QString lowerExtension(const QString& name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

} // namespace ovra
