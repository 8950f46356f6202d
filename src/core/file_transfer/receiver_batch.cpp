#include "core/file_transfer/receiver_batch.h"

#include "core/context/app_context.h"
#include "core/file_transfer/part_file.h"
#include "services/file_naming.h"
#include "core/file_transfer/progress_service.h"
#include "core/misc/received_content.h"
#include "providers/receiving_provider.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ovra {

namespace {

QString writeErrorText(const QString& path, int errorNumber)
{
    return QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

bool isPhone(PlatformKind kind)
{
    return kind == PlatformKind::Android || kind == PlatformKind::iOS;
}

ReceiveResult writeFailure(const QString& message)
{
    return ReceiveResult::failure(ReceiveErrorKind::WriteFailed, message);
}

} // namespace

ReceiverBatch::ReceiverBatch(AppContext& context, ReceivingProvider& receiving, ReceiverHooks hooks,
                             Directories directories, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_receiving(receiving),
      m_hooks(std::move(hooks)),
      m_directories(std::move(directories)),
      m_platform(context.platform().kind())
{
    m_abandonTimer.setSingleShot(true);
    m_abandonTimer.setInterval(abandonedBatchMs);
    connect(&m_abandonTimer, &QTimer::timeout, this, &ReceiverBatch::abandon);
    connect(&m_writer, &DiskWriter::drained, this, &ReceiverBatch::writeDrained);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(telemetryFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &ReceiverBatch::flushTelemetry);
}

ReceiverBatch::~ReceiverBatch()
{
    discardCurrentFile();
    endTelemetryDeferral();
}

QString ReceiverBatch::phoneFilesFolder() const
{
    return m_directories.temporary + QStringLiteral("/files");
}

QString ReceiverBatch::targetPath(const QString& name, bool pictureOrVideo) const
{
    if (isPhone(m_platform) && pictureOrVideo)
        return phoneFilesFolder() + QLatin1Char('/') + name;
    return m_directories.storage + QLatin1Char('/') + name;
}

void ReceiverBatch::prepareFolders()
{
    // The phone folder for pictures and videos is the receiver's own; a chosen storage folder
    // is the user's and is used as it is (a missing one fails the write with its reason).
    if (isPhone(m_platform))
        QDir().mkpath(phoneFilesFolder());
    part_file::removeStale(m_directories.storage);
    if (isPhone(m_platform))
        part_file::removeStale(phoneFilesFolder());
}

ReceiveResult ReceiverBatch::beginFile(const QString& headerValue, const QString& senderAddress)
{
    m_abandonTimer.stop();
    discardCurrentFile();
    QString parseError;
    auto header = TransferHeader::parse(headerValue, &parseError);
    if (!header)
        return ReceiveResult::failure(ReceiveErrorKind::InvalidHeader, parseError);
    if (header->batchCount < 1)
        return ReceiveResult::failure(
            ReceiveErrorKind::InvalidHeader,
            QStringLiteral("Invalid transfer header: a batch of %1 files.").arg(header->batchCount));
    const QString name = _fixFileName(header->name);
    // What is left after the path is cut must still name a file inside the target folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return ReceiveResult::failure(ReceiveErrorKind::InvalidName,
                                      QStringLiteral("Invalid file name \"%1\".").arg(header->name));

    if (m_remaining == -1) {
        m_remaining = header->batchCount;
        vibrateDevice(m_context.platform(), m_context.settings());
    }
    if (!m_deferringTelemetry) {
        m_deferringTelemetry = true;
        m_context.log().beginDeferredWrites();
    }
    m_senderAddress = senderAddress;

    auto file = std::make_unique<CurrentFile>();
    file->header = *header;
    file->pictureOrVideo = checkIfImage(name);
    QString finalName = name;
    QString path = targetPath(finalName, file->pictureOrVideo);
    // A name of the temporary-file shape is renamed like a taken one, so that the start-up
    // sweep can never mistake a received file for a leftover.
    if (part_file::isPartFileName(name)
        || (QFileInfo::exists(path) && !m_context.settings().get(settings::Overwrite))) {
        finalName = uniqueFileName(name);
        path = targetPath(finalName, file->pictureOrVideo);
    }
    file->record = OvraFile{finalName, header->id, path};
    file->timed = header->fileSize > timedFileThreshold;
    if (file->timed)
        file->clock.start();

    m_receiving.setCurrentFile(finalName);
    const QString folder = QFileInfo(path).path();
    // The phone folder is ours: made again should something have removed it meanwhile.
    if (isPhone(m_platform) && file->pictureOrVideo)
        QDir().mkpath(folder);
    QString openError;
    file->out = part_file::create(folder, &openError);
    if (!file->out.isOpen())
        return writeFailure(QStringLiteral("Cannot write %1: %2").arg(path, openError));
    file->serial = ++m_fileSerial;
    m_file = std::move(file);
    return {};
}

ReceiveResult ReceiverBatch::writeChunk(QByteArray piece)
{
    if (!m_file || m_file->finishing)
        return ReceiveResult::failure(ReceiveErrorKind::NoFileInProgress,
                                      QStringLiteral("No file is being received."));
    if (const int failure = m_writer.error())
        return writeFailure(writeErrorText(m_file->record.path, failure));
    m_file->received += piece.size();
    m_writer.write(m_file->out.handle(), std::move(piece));
    const qint64 announced = m_file->header.fileSize;
    // The announced size is trusted; a body longer than announced gives fractions above 1.
    ProgressService::progressSink(announced > 0 ? double(m_file->received) / double(announced) : 1.0);
    return {};
}

void ReceiverBatch::finishFile(std::function<void(const FileAnswer&)> done)
{
    if (!m_file || m_file->finishing) {
        done({{}, ReceiveResult::failure(ReceiveErrorKind::NoFileInProgress,
                                         QStringLiteral("No file is being received."))});
        return;
    }
    m_file->finishing = true;
    // The answer waits for the disk, the event loop does not.
    m_writer.finish([this, serial = m_file->serial, done = std::move(done)](int writeError) {
        if (!m_file || m_file->serial != serial)
            return;  // given up meanwhile; its part file is gone
        completeFile(writeError, done);
    });
}

void ReceiverBatch::completeFile(int writeError, const std::function<void(const FileAnswer&)>& done)
{
    if (const ReceiveResult stored = storeFile(writeError); !stored) {
        done({{}, stored});
        return;
    }
    const std::unique_ptr<CurrentFile> file = std::move(m_file);
    if (m_remaining == -1)
        m_remaining = file->header.batchCount;
    --m_remaining;
    if (m_remaining == 0) {
        recordFile(*file);
        done(finishBatch(file->header));
        return;
    }
    m_abandonTimer.start();
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    // The file is in its place, so its answer goes out before the records are made: the sender's
    // next file is on its way meanwhile. (A batch's last answer waits for them, see finishBatch.)
    QPointer<ReceiverBatch> self(this);
    done({QStringLiteral("OK"), {}});
    if (self)
        recordFile(*file);
}

ReceiveResult ReceiverBatch::storeFile(int writeError)
{
    CurrentFile& file = *m_file;
    if (writeError != 0)
        return writeFailure(writeErrorText(file.record.path, writeError));
    // rename() replaces an existing file in one step: with OVERWRITE on, the old file is kept
    // until the new one is complete. Renamed while still open, so the sweep never sees it unlocked.
    if (std::rename(QFile::encodeName(file.out.path()).constData(), QFile::encodeName(file.record.path).constData())
        != 0) {
        return writeFailure(QStringLiteral("Cannot store %1: %2")
                                .arg(file.record.path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    file.out.close();
    return {};
}

void ReceiverBatch::recordFile(const CurrentFile& file)
{
    auto& log = m_context.log();
    if (file.timed) {
        const qint64 elapsed = m_elapsedOverride ? m_elapsedOverride()
                                                 : file.clock.elapsed() / speedTickMs * speedTickMs;
        if (elapsed != 0)
            log.addToAnalytics((double(file.header.fileSize) / 1e6) / (double(elapsed) / 1e3),
                               logger::AnalyticsEntryType::speed);
    }
    if (isPhone(m_platform) && file.pictureOrVideo) {
        saveToGallery(m_context.platform(), file.record.path);
    } else {
        m_allInGallery = false;
        if (m_platform == PlatformKind::iOS)
            m_receivedPaths << file.record.path;
    }
    log.addToAnalytics(lowerExtension(file.record.name), logger::AnalyticsEntryType::fileType);
    // A damaged history must not cost the user the file that just arrived.
    if (const auto recorded = log.addToTransferHistory(file.record.name, file.record.id, file.record.path); !recorded)
        logError(recorded.message);
    emit fileStored(file.record);
}

FileAnswer ReceiverBatch::finishBatch(const TransferHeader& header)
{
    auto& log = m_context.log();
    log.addToAnalytics(header.batchBytes, logger::AnalyticsEntryType::bytesTransferred);
    log.addToAnalytics(header.batchCount, logger::AnalyticsEntryType::filesTransferred);
    if (m_hooks.successToast)
        m_hooks.successToast(m_allInGallery
                                 ? QStringLiteral("Files saved to the gallery!")
                                 : QStringLiteral("Received %1 files!").arg(header.batchCount));
    if (m_platform == PlatformKind::iOS && !m_receivedPaths.isEmpty()) {
        shareFiles(m_context.platform(), m_receivedPaths);
        m_receivedPaths.clear();
    }
    endBatch();
    std::fputs("FILE TRANSFER FINISHED\n", stdout);
    std::fflush(stdout);
    emit batchFinished(int(header.batchCount));
    return {QStringLiteral("FINISHED"), {}};
}

void ReceiverBatch::failRequest(const ReceiveResult& error)
{
    logError(error.message);
    discardCurrentFile();
    endBatch();
}

void ReceiverBatch::abandon()
{
    if (m_remaining == -1 || m_file)
        return;
    endBatch();
    emit batchAbandoned();
}

void ReceiverBatch::endTelemetryDeferral()
{
    if (!m_deferringTelemetry)
        return;
    m_deferringTelemetry = false;
    if (const auto flushed = m_context.log().endDeferredWrites(); !flushed)
        logError(flushed.message);
}

void ReceiverBatch::flushTelemetry()
{
    if (const auto flushed = m_context.log().flushTelemetry(); !flushed)
        logError(flushed.message);
}

void ReceiverBatch::endBatch()
{
    m_abandonTimer.stop();
    m_flushTimer.stop();
    // Every file of the batch is on record before its last answer goes out.
    endTelemetryDeferral();
    m_receiving.setCurrentFile(std::nullopt);
    if (m_hooks.batchEnded && !m_senderAddress.isEmpty())
        m_hooks.batchEnded(m_senderAddress);
    m_senderAddress.clear();
    m_remaining = -1;
}

void ReceiverBatch::discardCurrentFile()
{
    if (!m_file)
        return;
    // Removed now; the writer closes it once it is past the pieces still queued for it.
    if (m_file->out.isOpen())
        m_writer.discard(std::move(m_file->out));
    m_file.reset();
}

void ReceiverBatch::logError(const QString& message)
{
    m_context.log().report(QStringLiteral("FILE_TRANSFER_HOST"), message);
}

} // namespace ovra
