/*
 * Picks the folder for received files. iOS always uses the platform's temporary folder, even when
 * a folder was chosen; otherwise a stored choice wins. Only the default folder under Downloads is
 * built and created here.
 */
#include "core/device/storage_folder.h"

#include <QDir>

namespace ovra {

std::optional<QString> externalDirectoryOvra(const Platform& platform,
                                             const settings::Settings& settings)
{
    const auto chosen = settings.get(settings::StoragePath);
    const PlatformKind kind = platform.kind();
    if (kind == PlatformKind::iOS)
        return platform.temporaryDirectory();
    if (chosen)
        return *chosen;

    const QString downloads = platform.downloadsDirectory();
    if (downloads.isEmpty())
        throw StorageFolderError("No downloads folder on this device.");
    // With "/home/u/Downloads" on Linux the result is "/home/u/Downloads/Ovra"; Windows joins with
    // a backslash.
    const QChar separator = kind == PlatformKind::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    const QString folder = downloads + separator + QStringLiteral("Ovra");
    QDir dir(folder);
    // A fresh account may have no downloads folder yet; received files still need a home.
    if (!dir.exists() && !QDir().mkpath(folder))
        throw StorageFolderError(
            QStringLiteral("Cannot create the folder %1.").arg(folder).toStdString());
    return folder;
}

} // namespace ovra
