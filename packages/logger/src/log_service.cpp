#include "log_service.h"

#include "analytics_counts.h"
#include "significant_digits.h"
#include "telemetry_io.h"

#include <QFileInfo>

#include <algorithm>
#include <iostream>

namespace ovra::logger {

namespace {

const QString kTelemetryFolder = QStringLiteral("/telemetry");

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Replacing rather than throwing keeps one odd file name from blocking the whole history.
QByteArray encode(const nlohmann::ordered_json& document)
{
    return QByteArray::fromStdString(
        document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// The history as an object whose members all are complete entries; empty text is no history yet.
nlohmann::ordered_json decodeHistory(const QByteArray& text)
{
    if (text.isEmpty())
        return nlohmann::ordered_json::object();
    nlohmann::ordered_json history;
    try {
        history = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception& error) {
        throw LogError(std::string("History is not valid JSON: ") + error.what());
    }
    if (!history.is_object())
        throw LogError("History is not a JSON object");
    for (const auto& [id, entry] : history.items())
        TransferHistoryFile::fromMap(entry);
    return history;
}

qint64 integerValue(const AnalyticsValue& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    throw LogError("Analytics count needs an integer value");
}

QString textValue(const AnalyticsValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    throw LogError("Analytics name needs a text value");
}

double numberValue(const AnalyticsValue& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* integer = std::get_if<qint64>(&value))
        return double(*integer);
    throw LogError("Analytics speed needs a number value");
}

} // namespace

// The documents of a deferral: loaded on first use, written when dirty.
struct LogService::Deferred {
    std::optional<nlohmann::ordered_json> history;
    std::optional<nlohmann::ordered_json> analytics;
    bool historyDirty = false;
    bool analyticsDirty = false;
};

LogService::LogService(QString supportDirectory, HeaderSource header)
    : m_supportDirectory(std::move(supportDirectory)),
      m_header(std::move(header)),
      m_deferred(std::make_unique<Deferred>())
{
}

LogService::~LogService()
{
    try {
        flushTelemetry();
    } catch (const std::exception& error) {
        std::cout << "TELEMETRY ERROR: " << error.what() << std::endl;
    }
}

void LogService::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime LogService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString LogService::logPath() const
{
    return m_supportDirectory + kTelemetryFolder + QStringLiteral("/log.clog");
}

QString LogService::historyPath() const
{
    return m_supportDirectory + kTelemetryFolder + QStringLiteral("/history.clog");
}

QString LogService::analyticsPath() const
{
    return m_supportDirectory + kTelemetryFolder + QStringLiteral("/analytics.clog");
}

// ---- Error log ----

std::optional<QString> LogService::openLog(bool create)
{
    const QString path = logPath();
    if (QFileInfo::exists(path))
        return path;
    if (!create)
        return std::nullopt;
    DeviceHeader header;
    try {
        header = m_header();
    } catch (const std::exception& error) {
        throw LogError(std::string("Cannot build the log header: ") + error.what());
    }
    // Exclusive creation: a log that appeared meanwhile keeps its entries.
    telemetry_io::createExclusive(path, formatHeader(header).toUtf8());
    return path;
}

QString LogService::openLog()
{
    return *openLog(true);
}

void LogService::writeToLog(const LogEntry& entry)
{
    const QString path = openLog();
    LogEntry stamped = entry;
    if (!stamped.time.isValid())
        stamped.time = now();
    telemetry_io::append(path, formatLogEntry(stamped).toUtf8());
}

void LogService::clearLog()
{
    // The emptied log has no header: entries follow until the daily upload removes the file.
    telemetry_io::replaceContent(logPath(), QByteArray());
}

// ---- Transfer history ----

void LogService::addToTransferHistory(const QString& name, const QString& id, const QString& path)
{
    const TransferHistoryFile entry{name, id, path, formatHistoryTimestamp(now())};
    const QString file = historyPath();
    if (m_deferrals > 0) {
        auto& history = m_deferred->history;
        if (!history)
            history = decodeHistory(telemetry_io::readIfExists(file).value_or(QByteArray()));
        (*history)[utf8(id)] = entry.toMap();
        m_deferred->historyDirty = true;
        return;
    }
    nlohmann::ordered_json history = decodeHistory(telemetry_io::readIfExists(file).value_or(QByteArray()));
    // operator[] on an ordered object keeps an existing member's place.
    history[utf8(id)] = entry.toMap();
    telemetry_io::replaceContent(file, encode(history));
}

QList<TransferHistoryFile> LogService::getTransferHistory()
{
    const QString file = historyPath();
    telemetry_io::ensureFile(file);
    const nlohmann::ordered_json history = m_deferred->history
        ? *m_deferred->history
        : decodeHistory(telemetry_io::readIfExists(file).value_or(QByteArray()));
    QList<TransferHistoryFile> entries;
    entries.reserve(qsizetype(history.size()));
    for (const auto& [id, entry] : history.items())
        entries.append(TransferHistoryFile::fromMap(entry));
    std::reverse(entries.begin(), entries.end());
    return entries;
}

// ---- Usage analytics ----

std::optional<QString> LogService::openAnalytics(bool create)
{
    const QString path = analyticsPath();
    if (QFileInfo::exists(path))
        return path;
    if (!create)
        return std::nullopt;
    telemetry_io::ensureFile(path);
    return path;
}

void LogService::addToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind)
{
    // Counting must never disturb a transfer.
    try {
        writeToAnalytics(value, kind);
    } catch (const std::exception& error) {
        std::cout << "ANALYTICS ERROR: " << error.what() << std::endl;
    }
}

void LogService::writeToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind)
{
    const QString path = analyticsPath();
    auto& pending = m_deferred->analytics;
    if (m_deferrals > 0 && !pending)
        pending = analytics_counts::decode(telemetry_io::readIfExists(path).value_or(QByteArray()));
    // Built completely before writing, so a failed update leaves the file (or the pending
    // document) as it was.
    nlohmann::ordered_json counts = pending
        ? std::move(*pending)
        : analytics_counts::decode(telemetry_io::readIfExists(path).value_or(QByteArray()));
    try {
        updateCounts(counts, value, kind);
    } catch (...) {
        if (pending)
            *pending = std::move(counts);
        throw;
    }
    if (pending) {
        *pending = std::move(counts);
        m_deferred->analyticsDirty = true;
        return;
    }
    telemetry_io::replaceContent(path, encode(counts));
}

void LogService::updateCounts(nlohmann::ordered_json& counts, const AnalyticsValue& value, AnalyticsEntryType kind)
{
    switch (kind) {
    case AnalyticsEntryType::bytesTransferred:
        analytics_counts::addToCounter(counts, "bytes", integerValue(value));
        break;
    case AnalyticsEntryType::filesTransferred:
        analytics_counts::addToCounter(counts, "files", integerValue(value));
        break;
    case AnalyticsEntryType::fileType:
        analytics_counts::addToCounter(counts, utf8(textValue(value).toLower()), 1);
        break;
    case AnalyticsEntryType::platform:
        analytics_counts::addToCounter(counts, utf8(textValue(value)), 1);
        break;
    case AnalyticsEntryType::speed: {
        const QString text = formatSpeed(numberValue(value));
        std::cout << "CAPTURED SPEED: " << utf8(text) << std::endl;
        analytics_counts::appendToList(counts, "speeds", utf8(text));
        break;
    }
    }
}

// ---- Deferred writes ----

void LogService::beginDeferredWrites()
{
    ++m_deferrals;
}

void LogService::endDeferredWrites()
{
    if (m_deferrals == 0 || --m_deferrals > 0)
        return;
    try {
        flushTelemetry();
    } catch (...) {
        *m_deferred = {};
        throw;
    }
    // Outside a deferral the files are the truth again (the upload may remove them).
    *m_deferred = {};
}

bool LogService::hasPendingWrites() const
{
    return m_deferred->historyDirty || m_deferred->analyticsDirty;
}

void LogService::flushTelemetry()
{
    if (m_deferred->analyticsDirty) {
        m_deferred->analyticsDirty = false;
        try {
            telemetry_io::replaceContent(analyticsPath(), encode(*m_deferred->analytics));
        } catch (const std::exception& error) {
            // As for a single update: counting never disturbs anything else.
            std::cout << "ANALYTICS ERROR: " << error.what() << std::endl;
        }
    }
    if (m_deferred->historyDirty) {
        m_deferred->historyDirty = false;
        telemetry_io::replaceContent(historyPath(), encode(*m_deferred->history));
    }
}

// ---- Designed texts ----

QString LogService::formatHeader(const DeviceHeader& header)
{
    const QString rule = QStringLiteral("--------------");
    return rule + QStringLiteral("\n\nDEVICE ID: ") + header.id
        + QStringLiteral("\nDEVICE MODEL: ") + header.deviceModel
        + QStringLiteral("\nPLATFORM: ") + header.platform
        + QStringLiteral("\nVERSION INSTALLED: ") + header.versionName
        + QStringLiteral("\n\n") + rule;
}

QString LogService::formatLogEntry(const LogEntry& entry)
{
    const QDateTime local = entry.time.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return QStringLiteral("\n(%1/%2/%3) [%4:%5:%6]: %7: %8")
        .arg(date.day()).arg(date.month()).arg(date.year())
        .arg(time.hour()).arg(time.minute()).arg(time.second())
        .arg(entry.source, entry.message);
}

QString LogService::formatHistoryTimestamp(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const int hour12 = local.time().hour() % 12 == 0 ? 12 : local.time().hour() % 12;
    return QString::asprintf("%02d:%02d on %02d/%02d/%04d", hour12, local.time().minute(),
                             local.date().day(), local.date().month(), local.date().year());
}

QString LogService::formatSpeed(double megabytesPerSecond)
{
    return toSignificantDigits(megabytesPerSecond, 4) + QStringLiteral(" MB/s");
}

} // namespace ovra::logger
