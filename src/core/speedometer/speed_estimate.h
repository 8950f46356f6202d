#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace ovra::speedometer {

// What a speed probe's answer says about the link, for the send flow's progress animation.
struct SpeedEstimate {
    // Longest answer accepted: twelve digits is over thirty years.
    static constexpr qsizetype kMaxDigits = 12;

    qint64 probeMilliseconds = 0;
    // Probe bytes per second; infinite when the probe arrived within the first 10 ms step.
    double bytesPerSecond = 0;

    // round(totalBytes / bytesPerSecond x 1000) milliseconds; 0 (no estimate) at infinite speed.
    qint64 estimatedDurationMs(qint64 totalBytes) const;

    // The peer's answer as UTF-8 decimal digits, optionally surrounded by white space. Absent
    // for an empty answer (the probe failed), a negative number or anything else.
    static std::optional<SpeedEstimate> fromAnswer(QByteArrayView answer);
    static SpeedEstimate fromMilliseconds(qint64 probeMilliseconds);

    // What the send flow shows for a batch of totalBytes: absent when the probe gave no usable
    // answer, and absent too when the estimate would be 0 (a probe inside the first 10 ms step
    // says the link is fast, not how long the batch takes).
    static std::optional<qint64> batchDurationMs(std::optional<qint64> probeMilliseconds, qint64 totalBytes);
};

} // namespace ovra::speedometer
