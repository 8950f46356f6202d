/*
 * Tests BroadcastChannel and the process-wide channels built on it. add queues a value for every
 * current listener, and delivery happens later from the event loop. subscribe ties a listener to a
 * QObject context and returns a subscription that can be cancelled. The kill, progress,
 * discovery-progress and app-state channels are single shared instances. The last test checks that
 * add and subscribe from another thread are refused, logged as warnings under the ovra.global
 * category, and leave the listener lists unchanged.
 */
#include <gtest/gtest.h>

#include "core/discovery/discovery_progress.h"
#include "core/file_transfer/progress_service.h"
#include "core/global_state/globals.h"
#include "test_support.h"

#include <QMutex>
#include <QThread>

using namespace ovra;

namespace {

// Collects the warnings of the channels while it lives.
class ChannelWarnings {
public:
    // A handler is installed for the object's lifetime and the previous one is restored on
    // destruction. The state is static because a Qt message handler is a plain function pointer
    // with no object.
    ChannelWarnings() { s_previous = qInstallMessageHandler(&ChannelWarnings::handle); }
    ~ChannelWarnings() { qInstallMessageHandler(s_previous); }
    QStringList texts() const
    {
        // Warnings arrive on the worker thread, so every read and write of s_texts takes the same
        // mutex.
        QMutexLocker lock(&s_mutex);
        return s_texts;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Only warnings of the channels' category are kept. All other messages are dropped here
        // and not passed on to the previous handler.
        if (type == QtWarningMsg && QByteArray(context.category) == "ovra.global") {
            QMutexLocker lock(&s_mutex);
            s_texts << text;
        }
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_texts;
};

} // namespace

TEST(BroadcastChannel, DeliversLaterInOrderToEveryListener)
{
    QObject context;
    BroadcastChannel<int> channel;
    std::vector<int> first, second;
    auto a = channel.subscribe(&context, [&](int v) { first.push_back(v); });
    auto b = channel.subscribe(&context, [&](int v) { second.push_back(v); });

    channel.add(1);
    channel.add(2);
    channel.add(3);
    // Nothing is delivered from inside add(): listeners never run re-entrantly.
    EXPECT_TRUE(first.empty());

    // drainEvents runs the queued deliveries, which reach each listener in the order the values
    // were added.
    test::drainEvents();
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second, first);
}

TEST(BroadcastChannel, LateListenerSeesOnlyLaterValuesAndNothingIsKept)
{
    QObject context;
    BroadcastChannel<double> channel;
    channel.add(0.25); // nobody listens: dropped

    std::vector<double> seen;
    auto subscription = channel.subscribe(&context, [&](double v) { seen.push_back(v); });
    channel.add(0.5);
    test::drainEvents();
    EXPECT_EQ(seen, (std::vector<double>{0.5}));
}

TEST(BroadcastChannel, CancelledOrDestroyedListenerGetsNothingMore)
{
    BroadcastChannel<bool> channel;
    int calls = 0;
    QObject keep;
    auto cancelled = channel.subscribe(&keep, [&](bool) { ++calls; });
    channel.add(true);
    cancelled.cancel(); // the queued value is not delivered any more
    {
        auto context = std::make_unique<QObject>();
        auto gone = channel.subscribe(context.get(), [&](bool) { ++calls; });
        // The context is destroyed before add, so the listener is gone and the value has no one to
        // reach.
        context.reset();
        channel.add(true);
    }
    test::drainEvents();
    EXPECT_EQ(calls, 0);
    // Both listeners are removed from the channel, not merely silenced.
    EXPECT_EQ(channel.listenerCount(), 0);
}

TEST(ProcessChannels, AreSingleAndShared)
{
    EXPECT_EQ(&killStream(), &killStream());
    EXPECT_EQ(&ProgressService::progressStream(), &ProgressService::progressStream());
    EXPECT_EQ(&discoveryProgress(), &discoveryProgress());

    QObject context;
    std::vector<double> fractions;
    auto s = ProgressService::progressStream().subscribe(&context,
                                                          [&](double f) { fractions.push_back(f); });
    ProgressService::progressSink(0.1);
    ProgressService::progressSink(1.2); // a body longer than announced exceeds 1
    test::drainEvents();
    EXPECT_EQ(fractions, (std::vector<double>{0.1, 1.2}));
}

// The listener lists are not shared between threads: a worker reaching a channel directly would
// race the main loop. Every such call is refused, said, and changes nothing.
TEST(ProcessChannels, CallsFromAnotherThreadAreRefusedAndLogged)
{
    ChannelWarnings warnings;
    QObject context;
    int delivered = 0;
    auto kill = killStream().subscribe(&context, [&](bool) { ++delivered; });
    auto progress = ProgressService::progressStream().subscribe(&context, [&](double) { ++delivered; });
    auto sweep = discoveryProgress().subscribe(&context, [&](int) { ++delivered; });
    auto state = appStateStream().subscribe(&context, [&](AppState) { ++delivered; });
    // Recorded so that the end of the test can show the refused subscribe added no listener.
    const int listenersBefore = killStream().listenerCount();

    bool subscribedThere = true;
    // Four adds and one subscribe from the worker give the five warnings expected below. Each
    // warning names the call and the thread's object name, "intruder".
    std::unique_ptr<QThread> worker(QThread::create([&] {
        killStream().add(true);
        ProgressService::progressSink(0.5);
        discoveryProgress().add(7);
        appStateStream().add(AppState::away);
        QObject there;
        auto late = killStream().subscribe(&there, [](bool) {});
        // A refused subscribe still returns a subscription, but an inactive one.
        subscribedThere = late.active();
    }));
    worker->setObjectName(QStringLiteral("intruder"));
    worker->start();
    // Waits at most ten seconds, so a hung worker fails the test instead of blocking it.
    ASSERT_TRUE(worker->wait(10000));
    test::drainEvents();

    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(subscribedThere);
    EXPECT_EQ(killStream().listenerCount(), listenersBefore);
    const QStringList texts = warnings.texts();
    ASSERT_EQ(texts.size(), 5) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.first().contains("add")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("intruder")) << texts.first().toStdString();
    EXPECT_TRUE(texts.last().contains("subscribe")) << texts.last().toStdString();

    // The main thread is still served.
    killStream().add(false);
    test::drainEvents();
    // Only the main-thread add is delivered, once, to the kill listener.
    EXPECT_EQ(delivered, 1);
}
