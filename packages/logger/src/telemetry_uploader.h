#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace ovra::logger {

// Where LogService::uploadLog sends the telemetry files: the cloud store in the application, a
// recording stand-in in tests.
class TelemetryUploader {
public:
    virtual ~TelemetryUploader() = default;

    // Stores the file's bytes under `path` in the bucket; true once stored. The file is read
    // whole before the first suspension, so what is uploaded is what the file held at the call.
    // A failure is reported (logged) by the uploader itself; it never throws.
    virtual QCoro::Task<bool> uploadFile(QString file, QString path) = 0;
};

} // namespace ovra::logger
