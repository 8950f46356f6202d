#include "log_service.h"

#include "analytics_counts.h"
#include "log_error.h"
#include "logger_log.h"
#include "ordered_json_reader.h"
#include "significant_digits.h"
#include "telemetry_io.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <unordered_set>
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

// The history as an object, not yet checked entry by entry; empty text is no history yet.
nlohmann::ordered_json parseHistory(const QByteArray& text)
{
    if (text.isEmpty())
        return nlohmann::ordered_json::object();
    nlohmann::ordered_json history = readOrderedJson(text, "History");
    if (!history.is_object())
        throw LogError("History is not a JSON object");
    return history;
}

// The history's entries in member order; throws on the first incomplete one.
QList<TransferHistoryFile> historyEntries(const nlohmann::ordered_json& history)
{
    QList<TransferHistoryFile> entries;
    entries.reserve(qsizetype(history.size()));
    for (const auto& [id, entry] : history.items())
        entries.append(TransferHistoryFile::fromMap(entry));
    return entries;
}

// The history as an object whose members all are complete entries.
nlohmann::ordered_json decodeHistory(const QByteArray& text)
{
    nlohmann::ordered_json history = parseHistory(text);
    historyEntries(history);
    return history;
}

// The history's entries in member order, for reading only: each entry is decoded once.
QList<TransferHistoryFile> decodeHistoryEntries(const QByteArray& text)
{
    return historyEntries(parseHistory(text));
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

// Every exception that may come up inside, as the value the public calls hand out.
LogResult resultOf(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const LogError& error) {
        return LogResult::failure(error.kind(), QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        return LogResult::failure(LogErrorKind::Io, QStringLiteral("Out of memory."));
    } catch (const std::exception& error) {
        return LogResult::failure(LogErrorKind::Damaged, QString::fromUtf8(error.what()));
    } catch (...) {
        return LogResult::failure(LogErrorKind::Damaged, QStringLiteral("Unknown failure."));
    }
}

template <typename Call>
LogResult guarded(Call&& call) noexcept
{
    try {
        call();
        return {};
    } catch (...) {
        return resultOf(std::current_exception());
    }
}

// The file's bytes as the uploader will read them; nullopt (and a note) when it cannot be read.
std::optional<QByteArray> guardedRead(const QString& path) noexcept
{
    try {
        return telemetry_io::readIfExists(path);
    } catch (...) {
        qCWarning(lcLogger).noquote() << "Cannot read" << path << "for the upload:"
                                      << resultOf(std::current_exception()).message;
        return std::nullopt;
    }
}

} // namespace

// The documents of a deferral: loaded on first use, written when dirty.
struct LogService::Deferred {
    std::optional<nlohmann::ordered_json> history;
    std::unordered_set<std::string> historyIds;  // the members of history
    std::optional<QByteArray> historyWritten;     // what this deferral last wrote to the file
    std::optional<nlohmann::ordered_json> analytics;
    bool historyDirty = false;
    bool analyticsDirty = false;
    // An earlier deferral's history as it wrote it. Decoding a history of thousands of entries
    // costs milliseconds per batch, so the next deferral takes this instead while the file
    // still holds exactly keptText.
    std::optional<nlohmann::ordered_json> keptHistory;
    std::unordered_set<std::string> keptIds;
    QByteArray keptText;
};

LogService::LogService(QString supportDirectory, HeaderSource header)
    : m_supportDirectory(std::move(supportDirectory)),
      m_header(std::move(header)),
      m_deferred(std::make_unique<Deferred>())
{
}

LogService::~LogService()
{
    if (const LogResult flushed = flushTelemetry(); !flushed)
        std::cout << "TELEMETRY ERROR: " << flushed.message.toStdString() << std::endl;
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

QString LogService::createLog()
{
    const QString path = logPath();
    if (QFileInfo::exists(path))
        return path;
    DeviceHeader header;
    try {
        header = m_header();
    } catch (const std::exception& error) {
        throw LogError(std::string("Cannot build the log header: ") + error.what(), LogErrorKind::Header);
    }
    // Exclusive creation: a log that appeared meanwhile keeps its entries.
    telemetry_io::createExclusive(path, formatHeader(header).toUtf8());
    return path;
}

void LogService::appendToLog(const LogEntry& entry)
{
    const QString path = createLog();
    LogEntry stamped = entry;
    if (!stamped.time.isValid())
        stamped.time = now();
    telemetry_io::append(path, formatLogEntry(stamped).toUtf8());
}

LogOutcome<QString> LogService::openLog() noexcept
{
    try {
        return createLog();
    } catch (...) {
        return resultOf(std::current_exception());
    }
}

std::optional<QString> LogService::openLog(bool create) noexcept
{
    if (!create) {
        const QString path = logPath();
        return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;
    }
    const auto opened = openLog();
    if (!opened) {
        qCWarning(lcLogger).noquote() << "Cannot open the error log:" << opened.error().message;
        return std::nullopt;
    }
    return opened.value();
}

LogResult LogService::writeToLog(const LogEntry& entry) noexcept
{
    return guarded([&] { appendToLog(entry); });
}

void LogService::report(const QString& source, const QString& message) noexcept
{
    report(LogEntry{source, message, QDateTime()});
}

void LogService::report(const LogEntry& entry) noexcept
{
    const LogResult written = writeToLog(entry);
    if (!written) {
        // The log itself failed: this is the last place the error can still be seen.
        qCWarning(lcLogger).noquote() << "Cannot write to the error log:" << written.message
                                      << "- lost entry:" << entry.source << entry.message;
    }
}

LogResult LogService::clearLog() noexcept
{
    // The emptied log has no header: entries follow until the daily upload removes the file.
    return guarded([&] { telemetry_io::replaceContent(logPath(), QByteArray()); });
}

// ---- Transfer history ----

LogResult LogService::addToTransferHistory(const QString& name, const QString& id,
                                           const QString& path) noexcept
{
    return guarded([&] { recordHistory(name, id, path); });
}

LogOutcome<QList<TransferHistoryFile>> LogService::getTransferHistory() noexcept
{
    try {
        return readHistory();
    } catch (...) {
        return resultOf(std::current_exception());
    }
}

void LogService::recordHistory(const QString& name, const QString& id, const QString& path)
{
    const TransferHistoryFile entry{name, id, path, formatHistoryTimestamp(now())};
    const QString file = historyPath();
    if (m_deferrals > 0) {
        auto& history = m_deferred->history;
        auto& ids = m_deferred->historyIds;
        if (!history) {
            const QByteArray text = telemetry_io::readIfExists(file).value_or(QByteArray());
            auto kept = std::exchange(m_deferred->keptHistory, std::nullopt);
            auto keptIds = std::exchange(m_deferred->keptIds, {});
            const QByteArray keptText = std::exchange(m_deferred->keptText, {});
            if (kept && keptText == text) {
                history = std::move(kept);
                ids = std::move(keptIds);
            } else {
                history = decodeHistory(text);
                ids.clear();
                for (const auto& [key, value] : history->items())
                    ids.insert(key);
            }
        }
        // A new id goes last without a look-up (ordered objects search linearly); a known one
        // keeps its place, as operator[] does.
        std::string key = utf8(id);
        if (ids.insert(key).second)
            history->get_ref<nlohmann::ordered_json::object_t&>().emplace_back(std::move(key), entry.toMap());
        else
            (*history)[key] = entry.toMap();
        m_deferred->historyDirty = true;
        return;
    }
    nlohmann::ordered_json history = decodeHistory(telemetry_io::readIfExists(file).value_or(QByteArray()));
    // operator[] on an ordered object keeps an existing member's place.
    history[utf8(id)] = entry.toMap();
    telemetry_io::replaceContent(file, encode(history));
}

QList<TransferHistoryFile> LogService::readHistory()
{
    const QString file = historyPath();
    telemetry_io::ensureFile(file);
    QList<TransferHistoryFile> entries;
    if (m_deferred->history) {
        entries.reserve(qsizetype(m_deferred->history->size()));
        for (const auto& [id, entry] : m_deferred->history->items())
            entries.append(TransferHistoryFile::fromMap(entry));
    } else {
        entries = decodeHistoryEntries(telemetry_io::readIfExists(file).value_or(QByteArray()));
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

// ---- Usage analytics ----

std::optional<QString> LogService::openAnalytics(bool create) noexcept
{
    const QString path = analyticsPath();
    if (QFileInfo::exists(path))
        return path;
    if (!create)
        return std::nullopt;
    if (const LogResult created = guarded([&] { telemetry_io::ensureFile(path); }); !created) {
        qCWarning(lcLogger).noquote() << "Cannot create the analytics file:" << created.message;
        return std::nullopt;
    }
    return path;
}

void LogService::addToAnalytics(const AnalyticsValue& value, AnalyticsEntryType kind) noexcept
{
    // Counting must never disturb a transfer.
    if (const LogResult written = guarded([&] { writeToAnalytics(value, kind); }); !written)
        std::cout << "ANALYTICS ERROR: " << written.message.toStdString() << std::endl;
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

void LogService::beginDeferredWrites() noexcept
{
    ++m_deferrals;
}

LogResult LogService::endDeferredWrites() noexcept
{
    if (m_deferrals == 0 || --m_deferrals > 0)
        return {};
    const LogResult flushed = flushTelemetry();
    // Outside a deferral the files are the truth again (the upload may remove them); only the
    // history just written is kept, for a next deferral that finds the file unchanged.
    Deferred next;
    if (flushed && m_deferred->history && !m_deferred->historyDirty && m_deferred->historyWritten) {
        next.keptHistory = std::move(m_deferred->history);
        next.keptIds = std::move(m_deferred->historyIds);
        next.keptText = std::move(*m_deferred->historyWritten);
    }
    *m_deferred = std::move(next);
    return flushed;
}

bool LogService::hasPendingWrites() const
{
    return m_deferred->historyDirty || m_deferred->analyticsDirty;
}

LogResult LogService::flushTelemetry() noexcept
{
    return guarded([&] { flushPending(); });
}

void LogService::flushPending()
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
        m_deferred->historyWritten.reset();
        QByteArray text = encode(*m_deferred->history);
        telemetry_io::replaceContent(historyPath(), text);
        m_deferred->historyWritten = std::move(text);
    }
}

// ---- Daily upload ----

QCoro::Task<void> LogService::uploadLog(TelemetryUploader& uploader, QString name)
{
    // Counts held back by a deferral belong in the file that goes up now.
    if (const LogResult flushed = flushTelemetry(); !flushed)
        qCWarning(lcLogger).noquote() << "Cannot write pending telemetry before the upload:" << flushed.message;

    // Each file is settled as soon as its own upload succeeded: a failure of the next upload is
    // then logged into a fresh log instead of into one about to be removed.
    if (const auto log = openLog(false)) {
        const auto sent = guardedRead(*log);
        if (sent && co_await uploader.uploadFile(*log, QStringLiteral("errorLogs/") + name + QStringLiteral(".clog"))) {
            if (const LogResult settled = guarded([&] { settleUploadedLog(*sent); }); !settled)
                qCWarning(lcLogger).noquote() << "Cannot remove the uploaded error log:" << settled.message;
        }
    }
    if (const auto analytics = openAnalytics(false)) {
        const auto sent = guardedRead(*analytics);
        if (sent && co_await uploader.uploadFile(*analytics, name + QStringLiteral(".clog"))) {
            if (const LogResult settled = guarded([&] { settleUploadedAnalytics(*sent); }); !settled)
                qCWarning(lcLogger).noquote() << "Cannot remove the uploaded usage counts:" << settled.message;
        }
    }
}

void LogService::settleUploadedLog(const QByteArray& uploaded)
{
    const QString path = logPath();
    const auto current = telemetry_io::readIfExists(path);
    // Cleared or replaced while it was on its way: what is there now was not uploaded.
    if (!current || !current->startsWith(uploaded))
        return;
    telemetry_io::remove(path);
    const QByteArray later = current->mid(uploaded.size());
    if (later.isEmpty())
        return;
    // Entries appended during the upload open the next period's log, under a header of its own.
    telemetry_io::append(createLog(), later);
}

void LogService::settleUploadedAnalytics(const QByteArray& uploaded)
{
    const QString path = analyticsPath();
    const auto current = telemetry_io::readIfExists(path);
    // Counts changed meanwhile (on disk or pending in a deferral) hold the uploaded ones too and
    // cannot be split: keep them for the next upload.
    if (!current || *current != uploaded || m_deferred->analyticsDirty)
        return;
    telemetry_io::remove(path);
    // A deferral still running must not write its copy of the uploaded counts back.
    m_deferred->analytics.reset();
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
