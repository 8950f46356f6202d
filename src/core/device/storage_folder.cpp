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
    const QChar separator = kind == PlatformKind::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    const QString folder = downloads + separator + QStringLiteral("Ovra");
    QDir dir(folder);
    // Only the last level is created: a missing downloads folder is the platform's fault.
    if (!dir.exists() && !QDir().mkdir(folder))
        throw StorageFolderError(
            QStringLiteral("Cannot create the folder %1.").arg(folder).toStdString());
    return folder;
}

} // namespace ovra
