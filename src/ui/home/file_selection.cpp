/*
 * Turns path lists into OvraFile records for sending. selectFiles checks each picked path on disk.
 * genFiles only splits the name off each dropped path. localPaths narrows URLs to local file
 * paths, so a drop goes through localPaths and then genFiles. Each record gets a fresh id from
 * getRandomString.
 */
#include "ui/home/file_selection.h"

#include "log_service.h"
#include "services/random_names.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace ovra::ui {

QList<OvraFile> selectFiles(const QStringList& paths, logger::LogService& log)
{
    QList<OvraFile> files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            try {
                log.writeToLog({QStringLiteral("FILE_SELECT"),
                                QStringLiteral("No file on disk at %1").arg(path),
                                QDateTime::currentDateTime()});
            } catch (const std::exception&) {
                // The error log itself cannot be written; the empty answer still tells the caller.
            }
            // One bad entry drops the whole selection, including records already built for earlier
            // paths.
            return {};
        }
        files.append({info.fileName(), getRandomString(kPickedIdLength), info.absoluteFilePath()});
    }
    return files;
}

QList<OvraFile> genFiles(const QStringList& paths, PlatformKind kind)
{
    QList<OvraFile> files;
    for (const QString& path : paths) {
        qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
        // lastIndexOf gives -1 when a separator is absent, so the max picks whichever occurs
        // later; for C:\docs/a\b.txt that is the backslash, giving b.txt.
        if (kind == PlatformKind::Windows)
            separator = std::max(separator, path.lastIndexOf(QLatin1Char('\\')));
        files.append({separator < 0 ? path : path.mid(separator + 1), getRandomString(kDroppedIdLength), path});
    }
    return files;
}

QStringList localPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace ovra::ui
