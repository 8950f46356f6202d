/*
 * Feeds the history page's list, loading the entries from the log service on the first turn of the
 * event loop and filling in each file's existence and size later. Delegates call inspect, which
 * gathers row numbers in m_pending. startBatch hands up to kMaxBatch of them to lookUp on a pool
 * thread through m_watcher. applyLookups then writes the results back on the UI thread and starts
 * the next batch. One lookup runs at a time, and each result is matched to its row by path before
 * use.
 */
#include "ui/misc/transfer_history_model.h"

#include "log_error.h"
#include "log_service.h"
#include "platform/platform.h"
#include "ui/misc/transfer_history_format.h"
#include "ui/ui_log.h"

#include <QColor>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace ovra::ui {

TransferHistoryModel::TransferHistoryModel(Platform& platform, logger::LogService& log,
                                           QObject* parent)
    : QAbstractListModel(parent), m_platform(platform), m_log(log), m_kind(platform.kind())
{
    connect(&m_watcher, &QFutureWatcher<QList<FileLookup>>::finished, this,
            &TransferHistoryModel::applyLookups);
    // Deferred, so whoever made the model can connect to loadingChanged before the entries arrive.
    QTimer::singleShot(0, this, &TransferHistoryModel::load);
}

TransferHistoryModel::~TransferHistoryModel()
{
    // The worker only reads the file system; waiting keeps it from outliving its watcher.
    m_watcher.waitForFinished();
}

int TransferHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> TransferHistoryModel::roleNames() const
{
    return {{NameRole, "name"},
            {PathRole, "path"},
            {TimestampRole, "timestamp"},
            {TagRole, "tag"},
            {TagBackgroundRole, "tagBackground"},
            {TagTextColorRole, "tagTextColor"},
            {FileStateRole, "fileState"},
            {SizeTextRole, "sizeText"},
            {ShortPathRole, "shortPath"},
            {DetailRole, "detail"},
            {PathDetailRole, "pathDetail"}};
}

QVariant TransferHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case NameRole: return row.entry.name;
    case PathRole: return row.entry.path;
    case TimestampRole: return row.entry.timestamp;
    case TagRole: return tagText(row.entry.name);
    case TagBackgroundRole: return QColor(tagColors(fileKind(row.entry.name)).background);
    case TagTextColorRole: return QColor(tagColors(fileKind(row.entry.name)).text);
    case FileStateRole: return int(row.state);
    // Missing rows also read the loading text here, since their size is -1; detailText tells them
    // apart.
    case SizeTextRole: return row.size < 0 ? kLoadingText : sizeText(row.size);
    case ShortPathRole: return lastTwoParents(row.entry.path, m_kind);
    case DetailRole: return detailText(index.row(), false);
    case PathDetailRole: return detailText(index.row(), true);
    default: return {};
    }
}

void TransferHistoryModel::setEntries(QList<logger::TransferHistoryFile> entries)
{
    beginResetModel();
    m_rows.clear();
    // Pending row numbers point at the old rows; results from a lookup already running are
    // filtered by path in applyLookups.
    m_pending.clear();
    m_rows.reserve(entries.size());
    for (logger::TransferHistoryFile& entry : entries)
        m_rows.append(Row{std::move(entry)});
    m_loading = false;
    endResetModel();
    emit loadingChanged();
}

void TransferHistoryModel::load()
{
    // Runs once: setEntries clears m_loading, so later calls, including the deferred one after an
    // earlier setEntries, do nothing.
    if (!m_loading)
        return;
    auto history = m_log.getTransferHistory();
    // An unreadable history shows as an empty one; the file is left as it is.
    if (!history)
        qCWarning(lcUi) << "transfer history:" << history.error().message;
    setEntries(history.valueOr({}));
}

void TransferHistoryModel::inspect(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // A set, so a row drawn several times in one turn is looked up once.
    m_pending.insert(row);
    // At most one startBatch is queued per turn of the event loop, so rows asked for together go
    // out as one batch.
    if (!m_batchQueued) {
        m_batchQueued = true;
        QTimer::singleShot(0, this, &TransferHistoryModel::startBatch);
    }
}

void TransferHistoryModel::startBatch()
{
    m_batchQueued = false;
    if (m_watcher.isRunning() || m_pending.isEmpty())
        return; // applyLookups starts the next batch
    QList<FileLookup> requests;
    // Erasing as it goes leaves rows beyond kMaxBatch pending for the next batch; QSet order is
    // arbitrary, so rows need not go in list order.
    for (auto it = m_pending.begin(); it != m_pending.end() && requests.size() < kMaxBatch;) {
        requests.append(FileLookup{*it, m_rows.at(*it).entry.path});
        it = m_pending.erase(it);
    }
    // lookUp is static and works on its own list of paths, so the worker never reads m_rows.
    m_watcher.setFuture(QtConcurrent::run(&TransferHistoryModel::lookUp, std::move(requests)));
}

QList<FileLookup> TransferHistoryModel::lookUp(QList<FileLookup> requests)
{
    for (FileLookup& request : requests) {
        const QFileInfo info(request.path);
        request.exists = info.isFile();
        // A missing file gets size 0 here, but applyLookups stores -1 for it.
        request.size = request.exists ? info.size() : 0;
    }
    return requests;
}

void TransferHistoryModel::applyLookups()
{
    const QList<FileLookup> results = m_watcher.result();
    int first = -1;
    int last = -1;
    for (const FileLookup& result : results) {
        // A reset meanwhile may have replaced the row.
        if (result.row >= m_rows.size() || m_rows.at(result.row).entry.path != result.path)
            continue;
        Row& row = m_rows[result.row];
        row.state = result.exists ? Present : Missing;
        row.size = result.exists ? result.size : -1;
        // One dataChanged covers the lowest to the highest updated row; skipped rows in between
        // are re-read unchanged.
        first = first < 0 ? result.row : qMin(first, result.row);
        last = qMax(last, result.row);
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), {FileStateRole, SizeTextRole, DetailRole, PathDetailRole});
    // Rows inspected while this batch ran are taken up now, since startBatch returned early for
    // them.
    if (!m_pending.isEmpty())
        startBatch();
}

bool TransferHistoryModel::open(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const QString path = m_rows.at(row).entry.path;
    // One stat, asked at the tap: the file may have gone since the row was drawn.
    if (!QFileInfo(path).isFile())
        return false;
    return m_platform.openFile(path);
}

QString TransferHistoryModel::detailText(int row, bool showPaths) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row& r = m_rows.at(row);
    switch (r.state) {
    case Checking: return kLoadingText;
    case Missing: return kMissingText;
    case Present: break;
    }
    if (showPaths)
        return lastTwoParents(r.entry.path, m_kind);
    // Example: a 2500000-byte file received at time T reads "2 MB | T".
    return (r.size < 0 ? kLoadingText : sizeText(r.size)) + QStringLiteral(" | ") + r.entry.timestamp;
}

} // namespace ovra::ui
