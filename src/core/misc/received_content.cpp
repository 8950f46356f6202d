/*
 * Handles what arrives from a peer: recognising pictures and videos, copying them into the phone
 * gallery, emptying the receive folder, and cleaning header text for iOS. It also opens received
 * links and vibrates the phone. Each function is a separate step that reads settings and calls
 * into Platform. Nothing is kept between calls apart from the two extension lists.
 */
#include "core/misc/received_content.h"

#include "services/file_naming.h"

#include <QDir>
#include <QFile>

namespace ovra {

namespace {

const QStringList pictureExtensions = {"jpg", "jpeg", "png", "heic"};
const QStringList videoExtensions = {"mp4", "mov"};

bool isPhone(PlatformKind kind)
{
    return kind == PlatformKind::Android || kind == PlatformKind::iOS;
}

} // namespace

bool checkIfImage(const QString& name)
{
    const QString extension = lowerExtension(name);
    // Both lists count, so a video also passes as an image.
    return pictureExtensions.contains(extension) || videoExtensions.contains(extension);
}

void saveToGallery(Platform& platform, const QString& path)
{
    try {
        // Without any '/', lastIndexOf gives -1 and the whole path becomes the name.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const QString extension = lowerExtension(name);
        if (pictureExtensions.contains(extension)) {
            // Pictures are read whole into memory and handed over as bytes, while videos go by
            // path. A file that cannot be opened is skipped silently.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                platform.saveImageToGallery(file.readAll(), name);
        } else if (videoExtensions.contains(extension)) {
            platform.saveVideoToGallery(path);
        }
    } catch (const std::exception&) {
        // The file stays in the receive folder; the gallery is a convenience.
    }
}

void clearCache(const Platform& platform)
{
    const QString folder = platform.temporaryDirectory() + QStringLiteral("/files");
    QDir dir(folder);
    if (!dir.exists())
        QDir().mkpath(folder);
    // Only files directly in the folder are removed, hidden and system ones included; subfolders
    // are left alone.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(entry.absoluteFilePath());
}

void shareFiles(Platform& platform, const QStringList& paths)
{
    platform.shareFiles(paths);
}

QString fixInvalidHeader(PlatformKind platform, const QString& text)
{
    if (platform != PlatformKind::iOS)
        return text;
    QString fixed;
    fixed.reserve(text.size());
    // Code points, not UTF-16 units: one accented letter or emoji becomes one "_".
    for (const uint codePoint : text.toUcs4())
        fixed.append(codePoint >= 1 && codePoint <= 127 ? QChar(char16_t(codePoint)) : QChar(u'_'));
    return fixed;
}

TextType parseText(const QString& text)
{
    return classifyText(text);
}

void openOnTransfer(Platform& platform, const settings::Settings& settings, const QString& text,
                    const std::function<void(const QString&)>& showError)
{
    if (!settings.get(settings::OpenOnTransfer))
        return;
    switch (parseText(text)) {
    case TextType::url:
        platform.openUrl(text);
        break;
    case TextType::insecureUrl:
        // Without a callback, the insecure link is simply not opened.
        if (showError)
            showError(QStringLiteral("Auto-launch cancelled - URL insecure."));
        break;
    case TextType::text:
        break;
    }
}

void vibrateDevice(Platform& platform, const settings::Settings& settings,
                   std::optional<int> customIntensity, std::optional<QList<int>> customPattern)
{
    const PlatformKind kind = platform.kind();
    if (!isPhone(kind) || !settings.get(settings::Vibrate) || !platform.hasVibrator())
        return;
    // An explicit intensity wins; otherwise the default depends on the platform kind.
    const int intensity = customIntensity.value_or(kind == PlatformKind::iOS ? 512 : 128);
    // customPattern is used only where custom vibrations exist; elsewhere a fixed pattern plays
    // and customPattern is ignored.
    if (platform.hasCustomVibrations())
        platform.vibrate(customPattern.value_or(QList<int>{0, 20, 100, 20}), intensity);
    else
        platform.vibrate({0, 50}, intensity);
}

} // namespace ovra
