#pragma once

#include "core/async/worker_thread.h"
#include "core/file_transfer/part_file.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <map>
#include <vector>

namespace ovra {

namespace detail {
class DiskWriterWorker;
}

// Writes the pieces of received files on one worker thread, in order, so that the main loop
// decrypts and parses the next piece while the last one goes to disk, and never waits for the
// disk itself. One writer serves every file of a receiver, one after another.
//
// The caller owns the descriptors; the worker only borrows them. A file ends with exactly one of
// finish() (everything written: the caller renames and closes it) or discard() (the part file is
// removed at once and its descriptor closed once the worker has passed it). Main thread only.
class DiskWriter : public QObject {
    Q_OBJECT
public:
    // Bytes on their way to the disk before the caller should stop reading the network; it may
    // go on once drained() says the backlog fell below half of this.
    static constexpr qint64 maxBacklog = 4 * 1024 * 1024;
    // A file no larger than this is kept here and written by finish() itself, beside the open
    // and rename the main loop does anyway: one write() into the page cache costs less than
    // handing the file to the worker and its answer back (on a busy two-core machine each hand-
    // over can wait for a core). Larger files go to the worker from their first piece on.
    static constexpr qint64 inlineFileLimit = 64 * 1024;

    // Writes all of `size` bytes to `fd`; returns 0 or the errno of the failure. Runs on the
    // worker thread. Tests put a slow or failing disk here.
    using WriteFunction = std::function<int(int fd, const char* data, qint64 size)>;

    explicit DiskWriter(QObject* parent = nullptr);
    // Drops what is still queued (a write in progress completes) and closes discarded files;
    // pending finish() callbacks are not called.
    ~DiskWriter() override;

    // For all files after this call.
    void setWriteFunction(WriteFunction write);

    // Queues `data` for `fd`; after a failed write the rest of that file is dropped unwritten.
    void write(int fd, QByteArray data);
    bool full() const { return m_backlog >= maxBacklog; }
    qint64 backlog() const { return m_backlog; }
    // The errno of the first failed write of the current file reported so far; 0 if none.
    int error() const { return m_error; }

    // Calls `done` once every piece queued so far is written, with 0 or the errno of the first
    // failure: at once for a small file, else from the event loop. Not called when the writer is
    // destroyed first.
    void finish(std::function<void(int error)> done);
    // Gives up the current file: its part file is removed now, the pieces still queued are
    // written to the removed file and its descriptor closed afterwards. Never waits.
    void discard(part_file::PartFile file);

signals:
    // The backlog went from full to below half of maxBacklog.
    void drained();

private:
    void post(int fd, QByteArray data);
    int writeHeld();
    void onWritten(quint64 file, qint64 size, int failure);
    void onMark(quint64 mark, int failure);
    quint64 postMark();

    WorkerThread<detail::DiskWriterWorker> m_worker;
    WriteFunction m_write;  // for the small files written here
    // The current file while it is small enough to be written by finish().
    std::vector<QByteArray> m_held;
    qint64 m_heldBytes = 0;
    int m_heldFd = -1;
    bool m_posted = false;  // some of the current file went to the worker
    qint64 m_backlog = 0;
    bool m_wasFull = false;
    int m_error = 0;
    // Numbers the files: the current one ends with this mark, and replies about pieces of
    // earlier files carry theirs, so a late failure of a discarded file is not blamed on the next.
    quint64 m_nextMark = 1;
    std::map<quint64, std::function<void(int)>> m_finishing;
    std::map<quint64, part_file::PartFile> m_discarded;
};

namespace detail {

// The worker side: one job at a time, in the order posted.
class DiskWriterWorker : public QObject {
    Q_OBJECT
public:
    void run() {}
    void setWriteFunction(DiskWriter::WriteFunction write) { m_write = std::move(write); }
    void write(quint64 file, int fd, const QByteArray& data);
    // Reports the end of a file: the failure of its writes, if any, and forgets it.
    void mark(quint64 mark);

signals:
    void written(quint64 file, qint64 size, int failure);
    void marked(quint64 mark, int failure);

private:
    DiskWriter::WriteFunction m_write;
    int m_error = 0;
};

} // namespace detail

} // namespace ovra
