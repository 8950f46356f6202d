#pragma once

#include <QDateTime>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace ovra::logger {
class LogService;
class TelemetryUploader;
}
namespace ovra::settings {
class Settings;
}

namespace ovra::supabase {

// Once a day is 24 hours either way: a clock set back by more than a day also makes it due.
inline constexpr qint64 kUploadIntervalSeconds = 24 * 60 * 60;

// Due when there was no upload yet, or the last one is at least a day away from `now`.
bool uploadDue(const std::optional<QDateTime>& lastUpload, const QDateTime& now);

// The home screen's daily check: when due, uploads the error log and the usage counts under one
// fresh 16-character name and records `now` as "lastUpload"; when "lastUpload" cannot be stored,
// a "LOG_UPLOAD" entry says why. Without an uploader (no storage endpoint configured) nothing is
// sent and nothing changes. The settings and the log must outlive the task.
QCoro::Task<void> logFunc(settings::Settings& userData, logger::LogService& log,
                          std::shared_ptr<logger::TelemetryUploader> uploader, QDateTime now);

} // namespace ovra::supabase
