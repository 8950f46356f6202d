/*
 * Queues file pieces under one mutex and writes them, in order, on a thread that starts on first
 * use. write() adds to the queue and to the backlog count, and run() pops and writes each piece
 * with the lock released. finish() and cancel() wait on the idle condition. The destructor stops
 * the thread without writing what is still queued.
 */
#include "core/file_transfer/chunk_writer.h"

#include <cerrno>

#include <unistd.h>

namespace ovra {

namespace {

// Loops because write() may accept fewer bytes than asked. EINTR retries, and a zero-byte write is
// reported as EIO so the loop cannot spin forever.
int writeAll(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        at += n;
        left -= n;
    }
    return 0;
}

} // namespace

ChunkWriter::ChunkWriter(QObject* parent) : QObject(parent) {}

ChunkWriter::~ChunkWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ChunkWriter::write(int fd, QByteArray data)
{
    if (data.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // The thread starts with the first non-empty piece, so a writer that never receives data
        // never starts one.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_backlog += data.size();
        if (m_backlog >= maxBacklog)
            m_wasFull = true;
        m_queue.push_back({fd, std::move(data)});
    }
    m_wake.notify_one();
}

bool ChunkWriter::full() const
{
    std::lock_guard lock(m_mutex);
    return m_backlog >= maxBacklog;
}

int ChunkWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

int ChunkWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    m_wasFull = false;
    return std::exchange(m_error, 0);
}

void ChunkWriter::cancel()
{
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_backlog = 0;
    m_idle.wait(lock, [this] { return !m_writing; });
    m_wasFull = false;
    m_error = 0;
}

void ChunkWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        Piece piece = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        const bool skip = m_error != 0;  // after a failure the rest of the file is dropped
        lock.unlock();
        const int failure = skip ? 0 : writeAll(piece.fd, piece.data);
        const qint64 size = piece.data.size();
        piece.data = QByteArray();  // freed outside the lock
        lock.lock();
        m_writing = false;
        if (failure && !m_error)
            m_error = failure;
        // Clamped at zero because cancel() resets the backlog while a piece may be in write, and
        // that piece's size is still subtracted afterwards.
        m_backlog = qMax<qint64>(0, m_backlog - size);
        // Example: once the backlog has passed 4 MiB, drained fires only after it drops below 2
        // MiB, and only once per such rise.
        if (m_wasFull && m_backlog < maxBacklog / 2) {
            m_wasFull = false;
            QMetaObject::invokeMethod(this, &ChunkWriter::drained, Qt::QueuedConnection);
        }
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace ovra
