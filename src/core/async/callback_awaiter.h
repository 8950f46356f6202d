#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ovra {

// Awaits the one value a callback-style operation delivers, so a multi-step flow can be written
// as one coroutine:
//
//     const auto result = co_await CallbackAwaiter<MessageResult>(
//         [&](auto done) { messages.ping(ip, done); });
//
// The first call of the callback resumes the coroutine with its value; later calls are ignored.
// When the operation's owner goes away and drops the callback uncalled, the coroutine is resumed
// from the event loop with no value, so it ends instead of waiting for ever. Either way the
// coroutine must check its guard (a QPointer to its object) after the await before touching
// anything of that object: it may have gone meanwhile. Main thread only.
template <typename T>
class CallbackAwaiter {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiting;
        bool done = false;

        void deliver(T result)
        {
            if (done)
                return;
            done = true;
            value = std::move(result);
            if (auto handle = std::exchange(waiting, {}))
                handle.resume();
        }
    };

    // Shared by every copy of the callback; the last copy to go ends an unanswered await.
    struct DropWatch {
        explicit DropWatch(std::shared_ptr<State> watched) : state(std::move(watched)) {}
        DropWatch(const DropWatch&) = delete;
        DropWatch& operator=(const DropWatch&) = delete;
        std::shared_ptr<State> state;
        ~DropWatch()
        {
            if (state->done)
                return;
            state->done = true;
            if (auto handle = std::exchange(state->waiting, {})) {
                // Never from inside the destructor that dropped the callback.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            }
        }
    };

public:
    using Done = std::function<void(T)>;

    explicit CallbackAwaiter(std::function<void(Done)> start)
        : m_start(std::move(start)), m_state(std::make_shared<State>())
    {
    }

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        auto watch = std::make_shared<DropWatch>(m_state);
        m_start(Done([state = m_state, watch = std::move(watch)](T value) {
            state->deliver(std::move(value));
        }));
        // Answered, or dropped, before start returned: go on without suspending.
        if (m_state->done)
            return false;
        m_state->waiting = handle;
        return true;
    }

    // No value when the callback was dropped uncalled.
    std::optional<T> await_resume() { return std::move(m_state->value); }

private:
    std::function<void(Done)> m_start;
    std::shared_ptr<State> m_state;
};

} // namespace ovra
