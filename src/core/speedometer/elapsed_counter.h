#pragma once

#include <QtGlobal>

#include <functional>

namespace ovra::speedometer {

// The measurement's elapsed time in whole 10 ms steps, as a 10 ms ticker would count it.
// It reads a monotonic clock instead of counting timer ticks: a tick that arrives late while
// the worker decrypts a burst of TLS records would otherwise be lost and the answer too small.
class ElapsedCounter {
public:
    static constexpr qint64 kStepMs = 10;

    // Monotonic milliseconds; tests pass their own.
    using Clock = std::function<qint64()>;

    ElapsedCounter();
    explicit ElapsedCounter(Clock clock);

    // Sets the counter to 0 and starts counting.
    void start();
    // Stops counting; value() keeps the last count.
    qint64 stop();
    bool isRunning() const { return m_running; }
    // A multiple of kStepMs: the steps completed since start() (until stop()).
    qint64 value() const;

private:
    qint64 stepsSince(qint64 startMs) const;

    Clock m_clock;
    qint64 m_startMs = 0;
    qint64 m_stopped = 0;
    bool m_running = false;
};

} // namespace ovra::speedometer
