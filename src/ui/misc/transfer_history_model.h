#pragma once

#include "platform/platform_kind.h"
#include "transfer_history_file.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QList>
#include <QQmlEngine>
#include <QSet>

namespace ovra {
class Platform;
}
namespace ovra::logger {
class LogService;
}

namespace ovra::ui {

// What a look-up found about one history entry's file.
struct FileLookup {
    int row = 0;
    QString path;
    bool exists = false;
    qint64 size = 0;
};

// The transfer history page's list: every received file, newest first. Whether each file
// still exists, and its size, are looked up on a worker thread when the list asks for a row, so
// a long history opens at once and scrolls without touching the disk on the UI thread.
class TransferHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createTransferHistory")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY loadingChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PathRole,
        TimestampRole,
        TagRole,
        TagBackgroundRole,
        TagTextColorRole,
        // 0 while the look-up runs, 1 when the file is gone, 2 when it is there.
        FileStateRole,
        SizeTextRole,
        ShortPathRole,
        // The second line: size and time, or the folders (shown when paths are shown).
        DetailRole,
        PathDetailRole,
    };
    enum FileState { Checking = 0, Missing = 1, Present = 2 };
    Q_ENUM(FileState)

    static inline const QString kLoadingText = QStringLiteral("loading...");
    static inline const QString kMissingText = QStringLiteral("file moved or deleted");
    // Rows asked for in one turn of the event loop go to the worker as one batch.
    static constexpr int kMaxBatch = 256;

    // Reads the history on the next turn of the event loop.
    TransferHistoryModel(Platform& platform, logger::LogService& log, QObject* parent = nullptr);
    ~TransferHistoryModel() override;

    bool loading() const { return m_loading; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // For tests and screenshots: shows these entries instead of the stored history.
    void setEntries(QList<logger::TransferHistoryFile> entries);

    Q_INVOKABLE void load();
    // Looks the row's file up again (a delegate calls this whenever it is drawn anew).
    Q_INVOKABLE void inspect(int row);
    // Opens the row's file in its default application when it exists now. Returns whether it
    // was opened.
    Q_INVOKABLE bool open(int row);
    // The texts of the row's second line.
    Q_INVOKABLE QString detailText(int row, bool showPaths) const;

    static QList<FileLookup> lookUp(QList<FileLookup> requests);

signals:
    void loadingChanged();

private:
    struct Row {
        logger::TransferHistoryFile entry;
        FileState state = Checking;
        qint64 size = -1;
    };

    void startBatch();
    void applyLookups();

    Platform& m_platform;
    logger::LogService& m_log;
    PlatformKind m_kind;
    QList<Row> m_rows;
    bool m_loading = true;
    QSet<int> m_pending;
    QFutureWatcher<QList<FileLookup>> m_watcher;
    bool m_batchQueued = false;
};

} // namespace ovra::ui
