#pragma once

#include <QString>

namespace ovra::supabase {

// Where the daily upload goes: the deployment's storage project. The access key is a secret: it
// travels only in the request headers and is never logged or shown.
struct StorageSettings {
    static inline const QString kDefaultBucket = QStringLiteral("analytics-and-logs");

    QString endpoint;   // "https://host[:port][/prefix]"; empty: nothing is ever uploaded
    QString accessKey;
    QString bucket = kDefaultBucket;
    // A PEM file of CA certificates trusted beside the system's (a private or test endpoint).
    QString caFile;

    bool configured() const { return !endpoint.trimmed().isEmpty(); }
};

} // namespace ovra::supabase
