#pragma once

#include "core/file_transfer/disk_writer.h"
#include "core/file_transfer/receive_result.h"
#include "core/file_transfer/transfer_header.h"
#include "models/ovra_file.h"
#include "platform/platform_kind.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace ovra {

class AppContext;
class ReceivingProvider;

// What the receiver needs from the rest of the application besides the context.
struct ReceiverHooks {
    // A success toast; tapping it opens the transfer history.
    std::function<void(const QString& text)> successToast;
    // The sender's batch ended (finished, failed or abandoned): its grant goes.
    std::function<void(const QString& senderAddress)> batchEnded;
};

// The receiver's protocol logic, free of sockets: the batch counter, naming and placing of files,
// progress, records and answers. The HTTP side feeds it one request at a time: begin, chunks,
// finish (or fail).
class ReceiverBatch : public QObject {
    Q_OBJECT
public:
    // Directories are resolved once, when the server starts.
    struct Directories {
        QString temporary;
        QString storage;
    };

    // Files above this many bytes are timed for the speed statistics.
    static constexpr qint64 timedFileThreshold = 10'000'000;
    static constexpr int speedTickMs = 50;
    // A batch whose sender sends nothing for this long is ended, so "BUSY" cannot last for ever.
    static constexpr int abandonedBatchMs = 60'000;
    // History and analytics updates of a batch are kept in memory and written at its end, and at
    // most this long after a file was recorded, so a crash loses little.
    static constexpr int telemetryFlushMs = 1000;

    ReceiverBatch(AppContext& context, ReceivingProvider& receiving, ReceiverHooks hooks,
                  Directories directories, QObject* parent = nullptr);
    ~ReceiverBatch() override;

    // Makes sure the target folders that are the receiver's own exist, and removes temporary
    // files a killed receiver left there. Called once when the server starts.
    void prepareFolders();
    // Starts one file from the "header" value; fails when the request is unusable.
    ReceiveResult beginFile(const QString& headerValue, const QString& senderAddress);
    // Hands a piece of the body to the disk writer; fails once an earlier piece of this file
    // could not be written.
    ReceiveResult writeChunk(QByteArray piece);
    ReceiveResult writeChunk(const char* data, qint64 size) { return writeChunk(QByteArray(data, size)); }
    // Enough of the body waits for the disk: take no more until writeDrained().
    bool writeBacklogFull() const { return m_writer.full(); }
    // Completes the current file once the disk has all of it, then calls `done` with "OK" while
    // more files are expected, "FINISHED" after the last, or the failure. Returns at once; `done`
    // is not called when the file is given up meanwhile (failRequest, beginFile, destruction).
    void finishFile(std::function<void(const FileAnswer&)> done);
    // The current request failed: logged, its partial file removed, its batch ended.
    void failRequest(const ReceiveResult& error);

    bool fileInProgress() const { return m_file != nullptr; }
    // Between finishFile() and its answer.
    bool finishing() const { return m_file && m_file->finishing; }
    bool batchInProgress() const { return m_remaining != -1; }
    qint64 remainingFiles() const { return m_remaining; }

    // For tests: a shorter abandonment delay, a fixed elapsed time for the speed entry.
    void setAbandonedBatchTimeout(int ms) { m_abandonTimer.setInterval(ms); }
    void setElapsedOverride(std::function<qint64()> elapsedMs) { m_elapsedOverride = std::move(elapsedMs); }
    DiskWriter& diskWriter() { return m_writer; }

signals:
    void fileStored(const ovra::OvraFile& file);
    void batchFinished(int fileCount);
    void batchAbandoned();
    void writeDrained();

private:
    struct CurrentFile {
        TransferHeader header;
        OvraFile record;
        part_file::PartFile out;
        quint64 serial = 0;
        qint64 received = 0;
        bool finishing = false;
        bool timed = false;
        QElapsedTimer clock;
        bool pictureOrVideo = false;
    };

    QString targetPath(const QString& name, bool pictureOrVideo) const;
    // After the disk has the whole file: stores it and answers through `done`.
    void completeFile(int writeError, const std::function<void(const FileAnswer&)>& done);
    // Moves the finished part file to its name.
    ReceiveResult storeFile(int writeError);
    // The stored file's statistics, history entry and fileStored().
    void recordFile(const CurrentFile& file);
    // The batch's last file is stored and recorded: its statistics, toast and end; "FINISHED".
    FileAnswer finishBatch(const TransferHeader& header);
    void endBatch();
    void abandon();
    void flushTelemetry();
    void endTelemetryDeferral();
    void discardCurrentFile();
    void logError(const QString& message);
    QString phoneFilesFolder() const;

    AppContext& m_context;
    ReceivingProvider& m_receiving;
    ReceiverHooks m_hooks;
    Directories m_directories;
    PlatformKind m_platform;

    qint64 m_remaining = -1;
    bool m_allInGallery = true;
    QStringList m_receivedPaths;
    QString m_senderAddress;
    std::unique_ptr<CurrentFile> m_file;
    quint64 m_fileSerial = 0;
    DiskWriter m_writer;
    QTimer m_abandonTimer;
    QTimer m_flushTimer;
    bool m_deferringTelemetry = false;
    std::function<qint64()> m_elapsedOverride;
};

} // namespace ovra
