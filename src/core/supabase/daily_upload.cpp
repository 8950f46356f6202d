/*
 * Decides whether a day has passed since the last upload and, when it has, uploads the log and
 * records the time.
 */
#include "core/supabase/daily_upload.h"

#include "log_service.h"
#include "services/random_names.h"
#include "store/settings.h"

namespace ovra::supabase {

namespace {
constexpr int kUploadNameLength = 16;
}

bool uploadDue(const std::optional<QDateTime>& lastUpload, const QDateTime& now)
{
    if (!lastUpload || !lastUpload->isValid())
        return true;
    // qAbs makes the check symmetric: with now at 10:00, a last upload at 09:00 the next day (23
    // hours ahead) is not due, but one 25 hours ahead is.
    return qAbs(lastUpload->secsTo(now)) >= kUploadIntervalSeconds;
}

QCoro::Task<void> logFunc(settings::Settings& userData, logger::LogService& log,
                          std::shared_ptr<logger::TelemetryUploader> uploader, QDateTime now)
{
    if (!uploader || !uploadDue(userData.get(settings::LastUpload), now))
        co_return;
    co_await log.uploadLog(*uploader, getRandomString(kUploadNameLength));
    if (const settings::SetResult stored = userData.set(settings::LastUpload, now); !stored)
        log.report(logger::LogEntry{QStringLiteral("LOG_UPLOAD"), stored.message, now});
}

} // namespace ovra::supabase
