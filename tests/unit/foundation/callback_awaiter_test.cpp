#include <gtest/gtest.h>

#include "core/async/callback_awaiter.h"
#include "test_support.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

using namespace ovra;

namespace {

// A callback-style operation: keeps the callback until told to answer or to forget it.
struct Operation {
    std::function<void(int)> pending;
    void start(std::function<void(int)> done) { pending = std::move(done); }
};

struct Outcome {
    bool done = false;
    std::optional<int> value;
};

QCoro::Task<void> awaitOperation(Operation& operation, std::shared_ptr<Outcome> outcome)
{
    outcome->value = co_await CallbackAwaiter<int>([&](auto done) { operation.start(done); });
    outcome->done = true;
}

// The flow pattern: an object's steps, guarded after every await.
class Flow : public QObject {
public:
    explicit Flow(Operation& operation) : m_operation(operation) {}
    QCoro::Task<void> run(std::shared_ptr<Outcome> outcome)
    {
        QPointer<Flow> self(this);
        const auto value = co_await CallbackAwaiter<int>([this](auto done) { m_operation.start(done); });
        outcome->done = true;
        if (!self)
            co_return;
        m_seen = value;
        outcome->value = value;
    }

private:
    Operation& m_operation;
    std::optional<int> m_seen;
};

} // namespace

TEST(CallbackAwaiter, ResumesWithTheFirstValueAndIgnoresLaterCalls)
{
    Operation operation;
    auto outcome = std::make_shared<Outcome>();
    auto task = awaitOperation(operation, outcome);
    EXPECT_FALSE(outcome->done);
    auto answer = operation.pending;
    answer(7);
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, 7);
    answer(8);  // a second answer reaches nobody
    EXPECT_EQ(outcome->value, 7);
    EXPECT_TRUE(task.isReady());
}

TEST(CallbackAwaiter, AnAnswerGivenAtOnceDoesNotSuspend)
{
    auto outcome = std::make_shared<Outcome>();
    auto task = [](std::shared_ptr<Outcome> outcome) -> QCoro::Task<void> {
        outcome->value = co_await CallbackAwaiter<int>([](auto done) { done(3); });
        outcome->done = true;
    }(outcome);
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, 3);
}

// An operation whose owner went away used to leave its awaiting coroutine suspended for ever.
TEST(CallbackAwaiter, ADroppedCallbackResumesFromTheEventLoopWithoutAValue)
{
    Operation operation;
    auto outcome = std::make_shared<Outcome>();
    auto task = awaitOperation(operation, outcome);
    operation.pending = nullptr;  // the owner forgets the callback uncalled
    EXPECT_FALSE(outcome->done) << "never from inside the destructor that dropped it";
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->value, std::nullopt);
}

TEST(CallbackAwaiter, AFlowDestroyedWhileWaitingIsNotTouchedWhenTheAnswerComes)
{
    Operation operation;
    auto outcome = std::make_shared<Outcome>();
    auto flow = std::make_unique<Flow>(operation);
    auto task = flow->run(outcome);
    flow.reset();
    operation.pending(5);
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, std::nullopt);  // the guard stopped it before the flow's members
    EXPECT_TRUE(task.isReady());
}
