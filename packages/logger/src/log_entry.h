#pragma once

#include <QDateTime>
#include <QString>

namespace ovra::logger {

// One error-log event: where it happened, the error's text, and the local time it was caught.
struct LogEntry {
    QString source;
    QString message;
    QDateTime time;
};

} // namespace ovra::logger
