/*
 * Measures elapsed time from an injectable millisecond clock, rounded down to whole kStepMs steps.
 * While the counter runs, value() reads the clock each time; stop() freezes the result until the
 * next start().
 */
#include "core/speedometer/elapsed_counter.h"

#include <QElapsedTimer>

namespace ovra::speedometer {

namespace {

qint64 monotonicMilliseconds()
{
    // A single process-wide timer starts on first use, so every default counter shares one origin;
    // only differences between readings are used.
    static const QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin.elapsed();
}

} // namespace

ElapsedCounter::ElapsedCounter() : ElapsedCounter(monotonicMilliseconds) {}

ElapsedCounter::ElapsedCounter(Clock clock) : m_clock(std::move(clock)) {}

void ElapsedCounter::start()
{
    m_startMs = m_clock();
    m_stopped = 0;
    m_running = true;
}

qint64 ElapsedCounter::stop()
{
    // A second stop() keeps the value from the first.
    if (m_running) {
        m_stopped = stepsSince(m_startMs);
        m_running = false;
    }
    return m_stopped;
}

qint64 ElapsedCounter::value() const
{
    return m_running ? stepsSince(m_startMs) : m_stopped;
}

qint64 ElapsedCounter::stepsSince(qint64 startMs) const
{
    // A clock that goes backwards gives 0 rather than a negative count. Integer division
    // truncates: 29 ms gives 20, and 9 ms gives 0.
    const qint64 elapsed = qMax<qint64>(0, m_clock() - startMs);
    return elapsed / kStepMs * kStepMs;
}

} // namespace ovra::speedometer
