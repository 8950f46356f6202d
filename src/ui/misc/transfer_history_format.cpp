/*
 * Turns the names, sizes and paths of history entries into the short texts and colours the history
 * list shows. Kind, tag text and tag colours all come from the text after the last dot, so they
 * agree for any name.
 */
#include "ui/misc/transfer_history_format.h"

#include "significant_digits.h"

#include <QStringList>

namespace ovra::ui {
namespace {

constexpr qint64 kKilo = 1000;
constexpr qint64 kMega = 1000 * kKilo;
constexpr qint64 kGiga = 1000 * kMega;
constexpr int kGigaDigits = 3;

QString extension(const QString& name)
{
    // lastIndexOf gives -1 without a dot, so mid(0) returns the whole name; archive.tar.gz gives
    // gz.
    return name.mid(name.lastIndexOf(QChar('.')) + 1);
}

} // namespace

FileKind fileKind(const QString& name)
{
    const QString ext = extension(name).toLower();
    auto in = [&ext](std::initializer_list<const char*> list) {
        for (const char* item : list) {
            if (ext == QLatin1String(item))
                return true;
        }
        return false;
    };
    if (in({"jpg", "jpeg", "png", "tiff", "bmp"}))
        return FileKind::Image;
    if (in({"mp4", "avi", "mov", "mkv"}))
        return FileKind::Video;
    if (in({"mp3", "ogg", "aac", "flac", "wav", "wma"}))
        return FileKind::Audio;
    if (ext == QLatin1String("pdf"))
        return FileKind::Pdf;
    if (ext == QLatin1String("apk"))
        return FileKind::Apk;
    return FileKind::Other;
}

QString tagText(const QString& name)
{
    return extension(name).toUpper();
}

TagColors tagColors(FileKind kind)
{
    switch (kind) {
    case FileKind::Image: return {"#7E00DB", "#FAFAFA"};
    case FileKind::Video: return {"#FFCE47", "#111111"};
    case FileKind::Audio: return {"#9349FF", "#111111"};
    case FileKind::Pdf: return {"#3ECD7A", "#111111"};
    case FileKind::Apk: return {"#FF7D76", "#111111"};
    case FileKind::Other: break;
    }
    // Other falls through to the light tag.
    return {"#FAFAFA", "#111111"};
}

QString sizeText(qint64 bytes)
{
    // Lower units use integer division, so 1999 bytes shows as 1 KB and 999999 bytes as 999 KB.
    if (bytes < kKilo)
        return QString::number(bytes) + QStringLiteral(" bytes");
    if (bytes < kMega)
        return QString::number(bytes / kKilo) + QStringLiteral(" KB");
    if (bytes < kGiga)
        return QString::number(bytes / kMega) + QStringLiteral(" MB");
    // Only gigabytes keep a fraction: 1500000000 bytes becomes 1.5 before toSignificantDigits
    // formats it to 3 digits.
    return logger::toSignificantDigits(double(bytes) / double(kGiga), kGigaDigits)
           + QStringLiteral(" GB");
}

QString lastTwoParents(const QString& path, PlatformKind kind)
{
    const QChar separator = kind == PlatformKind::Windows ? QChar('\\') : QChar('/');
    QStringList parts = path.split(separator);
    // A path that starts with the separator splits with an empty first part, which would otherwise
    // show as an empty top folder.
    const bool absolute = !parts.isEmpty() && parts.first().isEmpty();
    if (absolute)
        parts.removeFirst();
    // top, ..., third-last, second-last, file: fewer parts than that have no folders to leave
    // out, so the folders are shown whole instead of indexing before the start.
    if (parts.size() < 4)
        return parts.mid(0, parts.size() - 1).join(separator);
    // Example: /home/u/Downloads/Ovra/a.txt leaves five parts and gives home/.../Downloads/Ovra;
    // the leading separator is not put back.
    const QString dots = QStringLiteral("...");
    return QStringList{parts.first(), dots, parts.at(parts.size() - 3), parts.at(parts.size() - 2)}
        .join(separator);
}

} // namespace ovra::ui
