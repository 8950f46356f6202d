#pragma once

#include "core/supabase/storage_settings.h"

#include <telemetry_uploader.h>

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <optional>

namespace ovra::logger {
class LogService;
}

namespace ovra::supabase {

// The cloud store of the daily upload: object uploads into the configured bucket of a Supabase
// Storage project, over HTTPS with the certificate checked against the system's roots (plus the
// configured CA file) for the endpoint's host name.
class SupabaseServices : public logger::TelemetryUploader {
public:
    // Waiting for the store's answer once a file was sent; a silent endpoint must not hold the
    // upload (and its files) for ever.
    static constexpr std::chrono::seconds kResponseTimeout{60};
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    SupabaseServices(StorageSettings settings, logger::LogService& log);

    // POST <endpoint>/storage/v1/object/<bucket>/<path> with the key as bearer token and as
    // "apikey". On failure: one "SUPABASE_STORAGE" entry, a line on standard output, false.
    // The settings and the log must outlive the task.
    QCoro::Task<bool> uploadFile(QString file, QString path) override;

    // The request target for an object path (each segment percent-encoded), or nullopt when the
    // path could leave the bucket ("..", ".", empty segments).
    static std::optional<QByteArray> objectTarget(const QUrl& endpoint, const QString& bucket,
                                                  const QString& path);

private:
    bool fail(const QString& message);

    StorageSettings m_settings;
    logger::LogService& m_log;
};

} // namespace ovra::supabase
