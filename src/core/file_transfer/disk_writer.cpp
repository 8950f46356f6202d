/*
 * Keeps a small file in memory and writes it on the main thread at finish(); a larger file is
 * posted piece by piece to a worker thread as queued calls. Each posted piece carries the number
 * of its file, and the file ends with a mark job. The mark's answer either calls the finish
 * callback or closes a discarded part file. The worker's written replies shrink the backlog and
 * raise drained(), and only failures of the current file are kept in error().
 */
#include "core/file_transfer/disk_writer.h"

#include <QThread>

#include <cerrno>

#include <unistd.h>

namespace ovra {

namespace {

// Short writes continue, EINTR retries, and a zero-byte write counts as EIO, so every byte is
// written or an errno comes back.
int writeAll(int fd, const char* at, qint64 left)
{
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

namespace detail {

void DiskWriterWorker::write(quint64 file, int fd, const QByteArray& data)
{
    int failure = 0;
    // After a failure the rest of the file is dropped: it is failed either way. A writer being
    // destroyed drops the rest of its queue.
    if (m_error == 0 && !QThread::currentThread()->isInterruptionRequested()) {
        failure = m_write ? m_write(fd, data.constData(), data.size()) : writeAll(fd, data.constData(), data.size());
        m_error = failure;
    }
    // Emitted for skipped pieces too, with their size, so the main side's backlog still falls by
    // every byte posted.
    emit written(file, data.size(), failure);
}

void DiskWriterWorker::mark(quint64 mark)
{
    emit marked(mark, std::exchange(m_error, 0));
}

} // namespace detail

DiskWriter::DiskWriter(QObject* parent) : QObject(parent), m_worker(QStringLiteral("DiskWriter"))
{
    auto* worker = m_worker.object();
    connect(worker, &detail::DiskWriterWorker::written, this, &DiskWriter::onWritten, Qt::QueuedConnection);
    connect(worker, &detail::DiskWriterWorker::marked, this, &DiskWriter::onMark, Qt::QueuedConnection);
    m_worker.start(&detail::DiskWriterWorker::run);
}

DiskWriter::~DiskWriter()
{
    // Joins after the write in progress; the jobs still queued go with the worker. The discarded
    // files close with m_discarded.
    m_worker.stop();
}

void DiskWriter::setWriteFunction(WriteFunction write)
{
    m_write = write;
    QMetaObject::invokeMethod(
        m_worker.object(),
        [worker = m_worker.object(), write = std::move(write)]() mutable { worker->setWriteFunction(std::move(write)); },
        Qt::QueuedConnection);
}

void DiskWriter::write(int fd, QByteArray data)
{
    if (data.isEmpty())
        return;
    // Example: pieces of 40 KiB and then 30 KiB. The second would make 70 KiB, above the 64 KiB
    // limit, so both go to the worker, the held piece first.
    if (!m_posted && m_heldBytes + data.size() <= inlineFileLimit) {
        m_heldFd = fd;
        m_heldBytes += data.size();
        m_held.push_back(std::move(data));
        return;
    }
    if (!m_posted) {
        m_posted = true;
        for (QByteArray& held : m_held)
            post(m_heldFd, std::move(held));
        m_held.clear();
        m_heldBytes = 0;
    }
    post(fd, std::move(data));
}

int DiskWriter::writeHeld()
{
    int failure = 0;
    for (const QByteArray& held : m_held) {
        failure = m_write ? m_write(m_heldFd, held.constData(), held.size())
                          : writeAll(m_heldFd, held.constData(), held.size());
        if (failure != 0)
            break;  // the rest of a failed file is dropped
    }
    m_held.clear();
    m_heldBytes = 0;
    return failure;
}

void DiskWriter::post(int fd, QByteArray data)
{
    m_backlog += data.size();
    if (m_backlog >= maxBacklog)
        m_wasFull = true;
    // The piece carries m_nextMark, which is the mark postMark will give this file at its end.
    QMetaObject::invokeMethod(
        m_worker.object(),
        [worker = m_worker.object(), file = m_nextMark, fd, data = std::move(data)] { worker->write(file, fd, data); },
        Qt::QueuedConnection);
}

quint64 DiskWriter::postMark()
{
    const quint64 mark = m_nextMark++;
    m_error = 0;
    QMetaObject::invokeMethod(
        m_worker.object(), [worker = m_worker.object(), mark] { worker->mark(mark); }, Qt::QueuedConnection);
    return mark;
}

void DiskWriter::finish(std::function<void(int error)> done)
{
    if (!m_posted) {
        // The mark number is used up even though nothing is posted, so numbering stays one per
        // file.
        ++m_nextMark;
        m_error = 0;
        done(writeHeld());
        return;
    }
    m_posted = false;
    m_finishing.emplace(postMark(), std::move(done));
}

void DiskWriter::discard(part_file::PartFile file)
{
    file.remove();
    if (!m_posted) {
        // Nothing of it reached the worker: it closes now.
        ++m_nextMark;
        m_error = 0;
        m_held.clear();
        m_heldBytes = 0;
        return;
    }
    m_posted = false;
    m_discarded.emplace(postMark(), std::move(file));
}

void DiskWriter::onWritten(quint64 file, qint64 size, int failure)
{
    m_backlog = qMax<qint64>(0, m_backlog - size);
    // Only replies carrying the current file's number count; a late failure from an earlier
    // finished or discarded file is ignored.
    if (failure != 0 && file == m_nextMark && m_error == 0)
        m_error = failure;
    if (m_wasFull && m_backlog < maxBacklog / 2) {
        m_wasFull = false;
        emit drained();
    }
}

void DiskWriter::onMark(quint64 mark, int failure)
{
    m_discarded.erase(mark);  // closes it: the worker is past its last piece
    const auto finishing = m_finishing.find(mark);
    if (finishing == m_finishing.end())
        return;
    const auto done = std::move(finishing->second);
    // Moved out and erased before the call, so done may start, finish or discard further files
    // without the iterator still in use.
    m_finishing.erase(finishing);
    done(failure);
}

} // namespace ovra
