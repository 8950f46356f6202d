#pragma once

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ovra {

// Writes the pieces of a received file on a thread of its own, in order, so that decrypting the
// next piece and writing the last one run side by side. Writing never blocks the caller; the
// caller stops taking more input while full() and resumes on drained().
class ChunkWriter : public QObject {
    Q_OBJECT
public:
    // Bytes waiting for the disk before the caller should stop reading the network.
    static constexpr qint64 maxBacklog = 4 * 1024 * 1024;

    explicit ChunkWriter(QObject* parent = nullptr);
    ~ChunkWriter() override;

    // Queues `data` for the descriptor `fd`, which must stay open until finish() or cancel().
    void write(int fd, QByteArray data);
    bool full() const;
    // The errno of the first failed write since the last finish() or cancel(); 0 if none.
    int error() const;
    // Waits until everything queued is written; returns error() and clears it.
    int finish();
    // Drops what is still queued and waits for a write in progress; clears the error.
    void cancel();

signals:
    // The backlog went from full to below half of maxBacklog (delivered in the owner's thread).
    void drained();

private:
    struct Piece {
        int fd;
        QByteArray data;
    };

    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // work arrived, or stopping
    std::condition_variable m_idle;  // queue empty and nothing being written
    std::deque<Piece> m_queue;
    qint64 m_backlog = 0;
    bool m_writing = false;
    bool m_wasFull = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace ovra
