#pragma once

#include "core/global_state/global_state_log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ovra {

// A process-wide event channel: every value added reaches each listener subscribed at that
// moment, later, through the listener's event loop and in the order added (never re-entrantly
// from inside add()). Values added while nobody listens are dropped; nothing is kept.
//
// Main thread only: its listener list is not shared between threads. add(), subscribe() and
// cancelling from any other thread are refused with a warning; a worker hands its values to
// the main loop through queued signals, and the main side adds them.
template <typename T>
class BroadcastChannel {
    struct Listener {
        QPointer<QObject> context;
        std::function<void(const T&)> callback;
        bool active = true;
    };

public:
    // Cancels its listener when cancelled or destroyed; values already queued are not delivered.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(BroadcastChannel* channel, std::shared_ptr<Listener> listener)
            : m_channel(channel), m_listener(std::move(listener)) {}
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept
        {
            if (this != &other) {
                cancel();
                m_channel = std::exchange(other.m_channel, nullptr);
                m_listener = std::move(other.m_listener);
            }
            return *this;
        }
        ~Subscription() { cancel(); }

        void cancel()
        {
            if (m_listener && onMainThread("cancel")) {
                m_listener->active = false;
                m_channel->remove(m_listener);
                m_listener.reset();
            }
        }
        bool active() const { return m_listener && m_listener->active; }

    private:
        BroadcastChannel* m_channel = nullptr;
        std::shared_ptr<Listener> m_listener;
    };

    // The listener runs on the context's thread; it stops when the context is destroyed.
    // Refused (an inactive subscription) off the main thread.
    [[nodiscard]] Subscription subscribe(QObject* context, std::function<void(const T&)> callback)
    {
        if (!onMainThread("subscribe"))
            return {};
        auto listener = std::make_shared<Listener>(Listener{context, std::move(callback)});
        m_listeners.push_back(listener);
        return Subscription(this, listener);
    }

    // Refused off the main thread: nothing is delivered.
    void add(const T& value)
    {
        if (!onMainThread("add"))
            return;
        for (const auto& listener : m_listeners) {
            if (!listener->active || !listener->context)
                continue;
            QMetaObject::invokeMethod(
                listener->context.data(),
                [listener, value] {
                    if (listener->active)
                        listener->callback(value);
                },
                Qt::QueuedConnection);
        }
    }

    int listenerCount() const
    {
        return int(std::count_if(m_listeners.begin(), m_listeners.end(),
                                 [](const auto& l) { return l->active && l->context; }));
    }

    static bool onMainThread(const char* call)
    {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            return true;
        qCWarning(lcOvraGlobal) << "A process-wide channel refused" << call << "from thread"
                                << QThread::currentThread()->objectName() << "(main thread only)";
        return false;
    }

private:
    void remove(const std::shared_ptr<Listener>& listener)
    {
        std::erase(m_listeners, listener);
    }

    std::vector<std::shared_ptr<Listener>> m_listeners;
};

} // namespace ovra
