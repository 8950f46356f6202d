/*
 * Turns a probe's timing into a throughput figure, and that figure into a duration for a batch.
 * fromAnswer() parses a peer's plain decimal answer, fromMilliseconds() divides the probe size by
 * that time, and estimatedDurationMs() scales a byte count by the resulting rate.
 * batchDurationMs() chains these and drops results of 0.
 */
#include "core/speedometer/speed_estimate.h"

#include "core/speedometer/probe_file.h"

#include <cmath>
#include <limits>

namespace ovra::speedometer {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

SpeedEstimate SpeedEstimate::fromMilliseconds(qint64 probeMilliseconds)
{
    SpeedEstimate estimate;
    estimate.probeMilliseconds = probeMilliseconds;
    // Example: 2,000 ms gives 5,000,000 / 2 = 2,500,000 bytes per second; 0 ms gives infinity.
    estimate.bytesPerSecond = probeMilliseconds > 0
        ? double(ProbeFile::kSize) / (double(probeMilliseconds) / 1000.0)
        : std::numeric_limits<double>::infinity();
    return estimate;
}

std::optional<SpeedEstimate> SpeedEstimate::fromAnswer(QByteArrayView answer)
{
    // Leading and trailing ASCII white space is trimmed first, then one optional '+' is skipped; a
    // '-' later fails the digit check.
    qsizetype begin = 0;
    qsizetype end = answer.size();
    while (begin < end && isSpace(answer[begin]))
        ++begin;
    while (end > begin && isSpace(answer[end - 1]))
        --end;
    if (begin < end && answer[begin] == '+')
        ++begin;
    // The digit limit keeps the value below 10^12, far from qint64 overflow.
    if (begin == end || end - begin > kMaxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = answer[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return fromMilliseconds(value);
}

std::optional<qint64> SpeedEstimate::batchDurationMs(std::optional<qint64> probeMilliseconds,
                                                    qint64 totalBytes)
{
    if (!probeMilliseconds || *probeMilliseconds <= 0)
        return std::nullopt;
    const qint64 duration = fromMilliseconds(*probeMilliseconds).estimatedDurationMs(totalBytes);
    // A batch so small that it rounds to 0 ms is dropped as well.
    return duration > 0 ? std::optional<qint64>(duration) : std::nullopt;
}

qint64 SpeedEstimate::estimatedDurationMs(qint64 totalBytes) const
{
    // The negated comparison also rejects NaN.
    if (!(bytesPerSecond > 0) || std::isinf(bytesPerSecond))
        return 0;
    // Example: 10,000,000 bytes at 2,500,000 bytes per second gives 4,000 ms.
    const double duration = std::round(double(totalBytes) / bytesPerSecond * 1000.0);
    // Very large results saturate at the qint64 maximum instead of overflowing the cast.
    if (duration >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(duration);
}

} // namespace ovra::speedometer
