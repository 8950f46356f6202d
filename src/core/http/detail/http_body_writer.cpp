#include "core/http/detail/http_body_writer.h"

#include "core/http/detail/tls_socket.h"
#include "core/http/http_serializer.h"

#include <QIODevice>
#include <QTcpSocket>

namespace ovra::http::detail {

HttpBodyWriter::HttpBodyWriter(QTcpSocket* socket, QIODevice* device, qint64 length, QObject* parent)
    : QObject(parent), m_socket(socket),
      m_tls(qobject_cast<TlsSocket*>(socket)), m_device(device), m_length(length)
{
}

qint64 HttpBodyWriter::queued() const
{
    return m_socket->bytesToWrite();
}

void HttpBodyWriter::start()
{
    m_running = true;
    // A file sent chunked still has a size: reading stops there instead of at a read that
    // returns nothing, and a small file gets a buffer of its own size, not a whole block.
    if (m_length < 0 && m_device && !m_device->isSequential())
        m_sizeAtStart = qMax<qint64>(0, m_device->size() - m_device->pos());
    pump();
}

void HttpBodyWriter::pump()
{
    if (!m_running || m_done || m_inPump)
        return;
    m_inPump = true;
    const qint64 sentBefore = m_sent;
    QByteArray block;
    // Each pass tops the socket up to kMaxQueued, at most a few blocks.
    while (m_running && queued() < kMaxQueued) {
        if (!m_device) {
            m_running = false;
            emit failed(QStringLiteral("the body source went away"));
            break;
        }
        qint64 want = kReadBlock;
        if (const qint64 limit = m_length >= 0 ? m_length : m_sizeAtStart; limit >= 0)
            want = qMin(want, limit - m_sent);
        if (want == 0) {
            complete();
            break;
        }
        block.resize(want);
        const qint64 got = m_device->read(block.data(), want);
        if (got < 0) {
            m_running = false;
            emit failed(QStringLiteral("reading the body failed: %1").arg(m_device->errorString()));
            break;
        }
        if (got == 0) {
            if (m_device->isSequential() && m_device->isOpen() && !m_device->atEnd()) {
                // A pipe or socket with nothing yet: wait for it rather than spin.
                if (!m_waitingForDevice) {
                    m_waitingForDevice = true;
                    connect(m_device, &QIODevice::readyRead, this, &HttpBodyWriter::pump);
                    connect(m_device, &QIODevice::readChannelFinished, this, &HttpBodyWriter::pump);
                }
                break;
            }
            if (m_length >= 0) {
                m_running = false;
                emit failed(QStringLiteral("the body ended after %1 of %2 bytes").arg(m_sent).arg(m_length));
                break;
            }
            complete();
            break;
        }
        block.resize(got);
        if (m_length < 0)
            m_socket->write(chunkHeader(got));
        if (m_tls) {
            m_tls->writeShared(block);  // encrypted straight from this block
            block = QByteArray();       // the next block must not write into the queued one
        } else {
            m_socket->write(block);  // shared with the socket's buffer, not copied
        }
        if (m_length < 0)
            m_socket->write(kChunkEnd.data(), kChunkEnd.size());
        m_sent += got;
    }
    m_inPump = false;
    if (m_sent != sentBefore)
        emit progress(m_sent);
    if (m_done)
        emit done();
}

void HttpBodyWriter::complete()
{
    if (m_length < 0)
        m_socket->write(kLastChunk.data(), kLastChunk.size());
    m_done = true;
    m_running = false;
}

} // namespace ovra::http::detail
