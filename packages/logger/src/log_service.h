#pragma once

#include "log_entry.h"
#include "log_result.h"
#include "telemetry_uploader.h"
#include "transfer_history_file.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace ovra::logger {

// What the error-log header identifies: the device and the installed version name.
struct DeviceHeader {
    QString id;
    QString deviceModel;
    QString platform;
    QString versionName;
};

enum class AnalyticsEntryType { bytesTransferred, filesTransferred, fileType, speed, platform };
using AnalyticsValue = std::variant<qint64, double, QString>;

// The one facade for local telemetry files under <support dir>/telemetry.
// Synchronous and not thread-safe: use it from the main event loop only. No call throws:
// failures come back as a LogResult (or LogOutcome) that callers check or deliberately drop.
class LogService {
public:
    using HeaderSource = std::function<DeviceHeader()>;
    using Clock = std::function<QDateTime()>;

    LogService(QString supportDirectory, HeaderSource header);
    ~LogService();
    LogService(const LogService&) = delete;
    LogService& operator=(const LogService&) = delete;

    // Tests replace the clock; everything else uses local time.
    void setClock(Clock clock);

    // Error log. writeToLog appends one entry (a missing time is stamped now), creating the file
    // with its header first. report() is the fire-and-forget form for code that cannot do more
    // about a failure than record it: a failure of the log itself goes to the logger's category.
    LogResult writeToLog(const LogEntry& entry) noexcept;
    void report(const QString& source, const QString& message) noexcept;
    void report(const LogEntry& entry) noexcept;
    // The log's path, creating the file with its header when missing.
    LogOutcome<QString> openLog() noexcept;
    // Without create: the path when a log exists, else nullopt and nothing is created. With
    // create: as openLog(), nullopt when the log cannot be created (the reason goes to the
    // logger's category; use openLog() to get it).
    std::optional<QString> openLog(bool create) noexcept;
    LogResult clearLog() noexcept;
    QString logPath() const;

    // Transfer history. An unreadable history fails both calls; a failed call changes nothing.
    LogResult addToTransferHistory(const QString& name, const QString& id, const QString& path) noexcept;
    LogOutcome<QList<TransferHistoryFile>> getTransferHistory() noexcept;
    QString historyPath() const;

    // Usage analytics: a failed update is printed and dropped, the file unchanged.
    // bytesTransferred/filesTransferred take qint64, fileType/platform a text, speed a number.
    void addToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind) noexcept;
    std::optional<QString> openAnalytics(bool create) noexcept;
    QString analyticsPath() const;

    // Daily upload: sends the error log to "errorLogs/" + name + ".clog" and the usage counts to
    // name + ".clog", each only when it exists, and removes each file once its upload succeeded.
    // `name` is the upload's 16 random characters. Entries written while the log was on its way
    // stay, in a fresh log; counts changed meanwhile keep their file. Nothing reaches the caller:
    // the uploader reports its own failures, a file that cannot be removed goes to the category.
    // The service must outlive the returned task.
    QCoro::Task<void> uploadLog(TelemetryUploader& uploader, QString name);

    // Deferred writes, for bursts such as a batch of many small files: between begin and end,
    // history and analytics updates go to documents kept in memory (read, checked and failing
    // exactly as without deferral) and reach the disk on flushTelemetry() or when the last
    // deferral ends, so a batch rewrites each file once instead of once per file (each rewrite
    // re-reads and re-encodes the whole document). Readers see the pending entries. Anything
    // that removes or replaces these files from outside (the daily upload) flushes first.
    void beginDeferredWrites() noexcept;
    // Fails when the pending history cannot be written; the deferral ends either way.
    LogResult endDeferredWrites() noexcept;
    LogResult flushTelemetry() noexcept;
    bool hasPendingWrites() const;

    // The designed texts, exposed so that their exact form can be checked.
    static QString formatLogEntry(const LogEntry& entry);
    static QString formatHeader(const DeviceHeader& header);
    static QString formatHistoryTimestamp(const QDateTime& time);
    // Throws std::invalid_argument for a non-finite speed (used inside the analytics update,
    // whose failures are caught there).
    static QString formatSpeed(double megabytesPerSecond);

private:
    struct Deferred;

    QDateTime now() const;
    // The throwing forms, used inside; the public calls turn LogError into a LogResult.
    QString createLog();
    void appendToLog(const LogEntry& entry);
    void recordHistory(const QString& name, const QString& id, const QString& path);
    QList<TransferHistoryFile> readHistory();
    void flushPending();
    void settleUploadedLog(const QByteArray& uploaded);
    void settleUploadedAnalytics(const QByteArray& uploaded);
    void writeToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind);
    static void updateCounts(nlohmann::ordered_json& counts, const AnalyticsValue& value, AnalyticsEntryType kind);

    QString m_supportDirectory;
    HeaderSource m_header;
    Clock m_clock;
    int m_deferrals = 0;
    std::unique_ptr<Deferred> m_deferred;
};

} // namespace ovra::logger
