#pragma once

#include <QString>

#include <optional>

namespace ovra::ui {

// A shared file's size as the share screen writes it: whole megabytes above 1,000,000 bytes,
// whole kilobytes from 1,001 to 999,999, otherwise the bytes (so exactly 1,000,000 reads
// "1000000 bytes"). Rounds to the nearest, halves away from zero.
QString formattedFileSize(qint64 bytes);

// The length of the regular file at `path`, absent when it cannot be read (missing, a folder,
// no permission).
std::optional<qint64> getFileLen(const QString& path);

} // namespace ovra::ui
