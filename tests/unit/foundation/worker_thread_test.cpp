/*
 * Tests WorkerThread, which builds an object from its constructor arguments, runs a start method
 * on a thread of its own and deletes the object there. Probe writes the thread it ran on and the
 * one it was destroyed on into a shared Trace, and its signal is heard through a connection whose
 * context lives on the test thread. The three tests cover a normal run ended by destruction, an
 * object that quits its own thread, and a worker that is never started.
 */
#include <gtest/gtest.h>

#include "core/async/worker_thread.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

using namespace ovra;

namespace {

// Records where it runs and where it dies; answers through a signal, as real workers do.
class Probe : public QObject {
    Q_OBJECT
public:
    struct Trace {
        // Atomic because the worker thread writes these while the test thread reads them.
        std::atomic<QThread*> ranOn{nullptr};
        std::atomic<QThread*> diedOn{nullptr};
    };

    // The Trace is shared so it outlives the Probe, which dies inside the worker while the test
    // reads the record afterwards.
    Probe(std::shared_ptr<Trace> trace, QString greeting)
        : m_trace(std::move(trace)), m_greeting(std::move(greeting))
    {
    }
    ~Probe() override { m_trace->diedOn = QThread::currentThread(); }

    void start()
    {
        m_trace->ranOn = QThread::currentThread();
        emit said(m_greeting);
    }

signals:
    void said(const QString& text);

private:
    std::shared_ptr<Trace> m_trace;
    QString m_greeting;
};

} // namespace

TEST(WorkerThread, RunsItsObjectOnItsOwnThreadAndAnswersOnTheOwners)
{
    auto trace = std::make_shared<Probe::Trace>();
    QObject owner;
    QStringList heard;
    QThread* heardOn = nullptr;
    {
        WorkerThread<Probe> worker(QStringLiteral("probe"), trace, QStringLiteral("hello"));
        // owner lives on the test thread, so the signal emitted on the worker thread is delivered
        // there, which heardOn then shows.
        QObject::connect(worker.object(), &Probe::said, &owner, [&](const QString& text) {
            heard << text;
            heardOn = QThread::currentThread();
        });
        worker.start(&Probe::start);
        ASSERT_TRUE(test::waitUntil([&] { return !heard.isEmpty(); }));
        EXPECT_TRUE(worker.isRunning());
    }
    EXPECT_EQ(heard, QStringList{"hello"});
    EXPECT_EQ(heardOn, QThread::currentThread());
    ASSERT_NE(trace->ranOn.load(), nullptr);
    EXPECT_NE(trace->ranOn.load(), QThread::currentThread());
    // Destroyed with the helper, on its own thread, before the helper returned (joined).
    EXPECT_EQ(trace->diedOn.load(), trace->ranOn.load());
}

TEST(WorkerThread, AnObjectThatEndsItsLoopIsStillDeletedOnItsThread)
{
    auto trace = std::make_shared<Probe::Trace>();
    WorkerThread<Probe> worker(QStringLiteral("probe"), trace, QString());
    // With the object itself as context, the lambda runs on the worker thread and quits that
    // thread's own loop.
    QObject::connect(worker.object(), &Probe::said, worker.object(),
                     [] { QThread::currentThread()->quit(); });
    worker.start(&Probe::start);
    ASSERT_TRUE(test::waitUntil([&] { return !worker.isRunning(); }));
    ASSERT_TRUE(test::waitUntil([&] { return trace->diedOn.load() != nullptr; }));
    EXPECT_EQ(trace->diedOn.load(), trace->ranOn.load());
    worker.stop();  // nothing left to stop; must not touch the deleted object
}

TEST(WorkerThread, ANeverStartedObjectIsDeletedWithoutAThread)
{
    auto trace = std::make_shared<Probe::Trace>();
    {
        WorkerThread<Probe> worker(QStringLiteral("probe"), trace, QString());
    }
    // Never started: start never ran, and the object is deleted on the thread that made the
    // worker.
    EXPECT_EQ(trace->ranOn.load(), nullptr);
    EXPECT_EQ(trace->diedOn.load(), QThread::currentThread());
}

#include "worker_thread_test.moc"
