#include "core/file_transfer/receiver_batch.h"

#include "core/context/app_context.h"
#include "services/file_naming.h"
#include "core/file_transfer/progress_service.h"
#include "core/misc/received_content.h"
#include "providers/receiving_provider.h"

#include <QDateTime>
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

// The partial file sits beside its final name, hidden, until its body is complete.
QString partPathFor(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".ovrapart");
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
    connect(&m_writer, &ChunkWriter::drained, this, &ReceiverBatch::writeDrained);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(telemetryFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &ReceiverBatch::flushTelemetry);
}

ReceiverBatch::~ReceiverBatch()
{
    discardCurrentFile();
    endTelemetryDeferral();
}

QString ReceiverBatch::targetPath(const QString& name, bool pictureOrVideo) const
{
    if (isPhone(m_platform) && pictureOrVideo)
        return m_directories.temporary + QStringLiteral("/files/") + name;
    return m_directories.storage + QLatin1Char('/') + name;
}

bool ReceiverBatch::beginFile(const QString& headerValue, const QString& senderAddress,
                              QString* error)
{
    m_abandonTimer.stop();
    discardCurrentFile();
    auto header = TransferHeader::parse(headerValue, error);
    if (!header)
        return false;
    if (header->batchCount < 1) {
        *error = QStringLiteral("Invalid transfer header: a batch of %1 files.").arg(header->batchCount);
        return false;
    }
    const QString name = _fixFileName(header->name);
    // What is left after the path is cut must still name a file inside the target folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        *error = QStringLiteral("Invalid file name \"%1\".").arg(header->name);
        return false;
    }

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
    if (QFileInfo::exists(path) && !m_context.settings().get(settings::Overwrite)) {
        finalName = uniqueFileName(name);
        path = targetPath(finalName, file->pictureOrVideo);
    }
    file->record = OvraFile{finalName, header->id, path};
    file->partPath = partPathFor(path);
    file->timed = header->fileSize > timedFileThreshold;
    if (file->timed)
        file->clock.start();

    m_receiving.setCurrentFile(finalName);
    file->out.setFileName(file->partPath);
    if (!file->out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file->out.errorString());
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool ReceiverBatch::writeChunk(QByteArray piece, QString* error)
{
    if (!m_file) {
        *error = QStringLiteral("No file is being received.");
        return false;
    }
    if (const int failure = m_writer.error()) {
        *error = writeErrorText(m_file->record.path, failure);
        return false;
    }
    m_file->received += piece.size();
    m_writer.write(m_file->out.handle(), std::move(piece));
    const qint64 announced = m_file->header.fileSize;
    // The announced size is trusted; a body longer than announced gives fractions above 1.
    ProgressService::progressSink(announced > 0 ? double(m_file->received) / double(announced) : 1.0);
    return true;
}

std::optional<QString> ReceiverBatch::finishFile(QString* error)
{
    if (!m_file) {
        *error = QStringLiteral("No file is being received.");
        return std::nullopt;
    }
    CurrentFile& file = *m_file;
    if (const int failure = m_writer.finish()) {
        *error = writeErrorText(file.record.path, failure);
        return std::nullopt;
    }
    file.out.close();
    if (file.out.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot write %1: %2").arg(file.record.path, file.out.errorString());
        return std::nullopt;
    }
    // rename() replaces an existing file in one step: with OVERWRITE on, the old file is kept
    // until the new one is complete.
    if (std::rename(QFile::encodeName(file.partPath).constData(),
                    QFile::encodeName(file.record.path).constData())
        != 0) {
        *error = QStringLiteral("Cannot store %1: %2")
                     .arg(file.record.path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }

    auto& log = m_context.log();
    if (file.timed) {
        const qint64 elapsed = m_elapsedOverride ? m_elapsedOverride()
                                                 : file.clock.elapsed() / speedTickMs * speedTickMs;
        if (elapsed != 0)
            log.addToAnalytics((double(file.header.fileSize) / 1e6) / (double(elapsed) / 1e3),
                               logger::AnalyticsEntryType::speed);
    }
    if (m_remaining == -1)
        m_remaining = file.header.batchCount;

    if (isPhone(m_platform) && file.pictureOrVideo) {
        saveToGallery(m_context.platform(), file.record.path);
    } else {
        m_allInGallery = false;
        if (m_platform == PlatformKind::iOS)
            m_receivedPaths << file.record.path;
    }
    log.addToAnalytics(lowerExtension(file.record.name), logger::AnalyticsEntryType::fileType);
    try {
        log.addToTransferHistory(file.record.name, file.record.id, file.record.path);
    } catch (const std::exception& failure) {
        // A damaged history must not cost the user the file that just arrived.
        logError(QString::fromUtf8(failure.what()));
    }
    const OvraFile stored = file.record;
    const TransferHeader header = file.header;
    m_file.reset();
    emit fileStored(stored);

    --m_remaining;
    if (m_remaining != 0) {
        m_abandonTimer.start();
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
        return QStringLiteral("OK");
    }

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
    return QStringLiteral("FINISHED");
}

void ReceiverBatch::failRequest(const QString& error)
{
    logError(error);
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
    try {
        m_context.log().endDeferredWrites();
    } catch (const std::exception& failure) {
        logError(QString::fromUtf8(failure.what()));
    }
}

void ReceiverBatch::flushTelemetry()
{
    try {
        m_context.log().flushTelemetry();
    } catch (const std::exception& failure) {
        logError(QString::fromUtf8(failure.what()));
    }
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
    m_writer.cancel();  // before the descriptor it writes to is closed
    m_file->out.close();
    QFile::remove(m_file->partPath);
    m_file.reset();
}

void ReceiverBatch::logError(const QString& message)
{
    try {
        m_context.log().writeToLog(
            {QStringLiteral("FILE_TRANSFER_HOST"), message, QDateTime::currentDateTime()});
    } catch (const std::exception&) {
        // Nothing more can be done when the log itself cannot be written.
    }
}

} // namespace ovra
