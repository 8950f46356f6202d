#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <utility>

namespace ovra {

// One object on a thread of its own, with its own event loop. The object is made here, moved
// to the thread, and its entry slot runs there once the thread has started; its signals are
// connected by the owner (queued, since they cross threads) and carry copied values only.
// Destroying the helper ends the event loop, deletes the object on its own thread (so its
// sockets close there) and joins. Made, started and destroyed on one thread.
template <typename Object>
class WorkerThread {
public:
    template <typename... Args>
    explicit WorkerThread(const QString& name, Args&&... args)
        : m_object(new Object(std::forward<Args>(args)...))
    {
        m_thread.setObjectName(name);
        m_object->moveToThread(&m_thread);
        // Deferred deletes of a finishing thread run on that thread.
        QObject::connect(&m_thread, &QThread::finished, m_object, &QObject::deleteLater);
    }

    ~WorkerThread() { stop(); }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // For connecting to its signals; its slots and members belong to the worker thread.
    Object* object() const { return m_object; }
    // finished() tells the owner (queued) that the event loop has ended.
    const QThread* thread() const { return &m_thread; }

    // Starts the thread and runs `entry` on it. Once only.
    void start(void (Object::*entry)())
    {
        if (m_started)
            return;
        m_started = true;
        m_thread.start();
        QMetaObject::invokeMethod(m_object, entry, Qt::QueuedConnection);
    }

    // Asks the event loop to end and returns at once.
    void quit() { m_thread.quit(); }

    // Ends the event loop and waits for the thread; the object is gone afterwards. Jobs still
    // queued run first: long ones should end early once QThread::isInterruptionRequested().
    void stop()
    {
        if (!m_started) {
            delete m_object;  // never moved off its queue: nothing runs it
            m_object = nullptr;
            return;
        }
        m_thread.requestInterruption();
        m_thread.quit();
        m_thread.wait();
        m_object = nullptr;
    }

    bool isRunning() const { return m_thread.isRunning(); }

private:
    QThread m_thread;
    Object* m_object;  // lives on m_thread once started, deleted when it finishes
    bool m_started = false;
};

} // namespace ovra
