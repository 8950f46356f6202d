#include <gtest/gtest.h>

#include "core/discovery/discovery_progress.h"
#include "core/file_transfer/progress_service.h"
#include "core/global_state/globals.h"
#include "test_support.h"

using namespace ovra;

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
        context.reset();
        channel.add(true);
    }
    test::drainEvents();
    EXPECT_EQ(calls, 0);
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
