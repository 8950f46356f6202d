#include "ui/share/file_size_text.h"

#include <QFile>
#include <QFileInfo>

namespace ovra::ui {

namespace {

// Integer rounding of n / unit for n >= 0, halves up (no doubles: sizes reach exabytes).
qint64 roundedDivision(qint64 n, qint64 unit)
{
    return n / unit + (n % unit >= unit - unit / 2 ? 1 : 0);
}

} // namespace

QString formattedFileSize(qint64 bytes)
{
    if (bytes > 1'000'000)
        return QString::number(roundedDivision(bytes, 1'000'000)) + QStringLiteral(" MB");
    if (bytes > 1'000 && bytes < 1'000'000)
        return QString::number(roundedDivision(bytes, 1'000)) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

std::optional<qint64> getFileLen(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    return info.size();
}

} // namespace ovra::ui
