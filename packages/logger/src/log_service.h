#pragma once

#include "log_entry.h"
#include "log_error.h"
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
// Synchronous and not thread-safe: use it from the main event loop only.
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

    // Error log. writeToLog/openLog/clearLog throw LogError when the file cannot be written
    // or the header cannot be built. openLog returns the file's path; openLog(false) returns
    // nullopt, and creates nothing, when there is no log yet.
    void writeToLog(const LogEntry& entry);
    QString openLog();
    void clearLog();
    std::optional<QString> openLog(bool create);
    QString logPath() const;

    // Transfer history. Throws LogError on an unreadable history; a failed call changes nothing.
    void addToTransferHistory(const QString& name, const QString& id, const QString& path);
    QList<TransferHistoryFile> getTransferHistory();
    QString historyPath() const;

    // Usage analytics: never throws; a failed update is printed and dropped, the file unchanged.
    // bytesTransferred/filesTransferred take qint64, fileType/platform a text, speed a number.
    void addToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind);
    std::optional<QString> openAnalytics(bool create);
    QString analyticsPath() const;

    // Deferred writes, for bursts such as a batch of many small files: between begin and end,
    // history and analytics updates go to documents kept in memory (read, checked and failing
    // exactly as without deferral) and reach the disk on flushTelemetry() or when the last
    // deferral ends, so a batch rewrites each file once instead of once per file (each rewrite
    // re-reads and re-encodes the whole document). Readers see the pending entries. Anything
    // that removes or replaces these files from outside (the daily upload) flushes first.
    void beginDeferredWrites();
    // Throws LogError when the pending history cannot be written; the deferral ends either way.
    void endDeferredWrites();
    void flushTelemetry();
    bool hasPendingWrites() const;

    // The designed texts, exposed so that their exact form can be checked.
    static QString formatLogEntry(const LogEntry& entry);
    static QString formatHeader(const DeviceHeader& header);
    static QString formatHistoryTimestamp(const QDateTime& time);
    // Throws std::invalid_argument for a non-finite speed.
    static QString formatSpeed(double megabytesPerSecond);

private:
    struct Deferred;

    QDateTime now() const;
    void writeToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind);
    static void updateCounts(nlohmann::ordered_json& counts, const AnalyticsValue& value, AnalyticsEntryType kind);

    QString m_supportDirectory;
    HeaderSource m_header;
    Clock m_clock;
    int m_deferrals = 0;
    std::unique_ptr<Deferred> m_deferred;
};

} // namespace ovra::logger
