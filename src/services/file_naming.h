#pragma once

#include <QString>
#include <QStringList>

namespace ovra {

// The last path component of a received name: everything up to the last "\" or "/" goes, so a
// sender cannot place a file outside the target folder.
QString _fixFileName(const QString& name);

// A name already split on ".", without its last piece ("" for a single piece).
QString _getFileNameNoExt(const QStringList& parts);

// stem + "_" + six random characters + "." + extension (the whole name is the extension when it
// has no dot).
QString uniqueFileName(const QString& name);

// The lower-cased text after the last "." (the whole name when there is none).
QString lowerExtension(const QString& name);

} // namespace ovra
