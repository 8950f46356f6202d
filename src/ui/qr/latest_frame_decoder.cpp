#include "ui/qr/latest_frame_decoder.h"

namespace ovra::ui {

LatestFrameDecoder::LatestFrameDecoder(QrDecode decode, QObject* parent)
    : QObject(parent), m_worker(QStringLiteral("qr-decoder"), std::move(decode))
{
    connect(m_worker.object(), &QrDecodeWorker::decoded, this, &LatestFrameDecoder::onDecoded,
            Qt::QueuedConnection);
}

void LatestFrameDecoder::submit(const QImage& picture)
{
    if (picture.isNull())
        return;
    if (m_busy) {
        m_waiting = picture;
        return;
    }
    send(picture);
}

void LatestFrameDecoder::clear()
{
    m_waiting = QImage();
    ++m_round;
}

void LatestFrameDecoder::send(const QImage& picture)
{
    // Started on first use: a scanner that never sees a picture costs no thread.
    m_worker.start(&QrDecodeWorker::run);
    m_busy = true;
    QrDecodeWorker* worker = m_worker.object();
    // The picture is shared, never written: handing it to the other thread copies nothing.
    QMetaObject::invokeMethod(
        worker, [worker, picture, round = m_round] { worker->decode(picture, round); },
        Qt::QueuedConnection);
}

void LatestFrameDecoder::onDecoded(const QStringList& texts, quint64 round)
{
    m_busy = false;
    if (!m_waiting.isNull()) {
        const QImage next = std::exchange(m_waiting, QImage());
        send(next);
    }
    if (round == m_round && !texts.isEmpty())
        emit decoded(texts);
}

} // namespace ovra::ui
