/*
 * Formats upload progress text: humanBytes scales byte counts by 1000, etaText turns seconds into
 * clock text, and progressLine joins both with a bar, a percentage and a speed.
 */
#include "cli/progress_line.h"

#include <cmath>

namespace ovra::cli {

QString humanBytes(qint64 bytes)
{
    static const char* units[] = {"B", "kB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    // Stops at TB (unit 4), so larger values stay above 1000 TB; e.g. 1,500,000 bytes gives "1.5
    // MB".
    while (value >= 1000.0 && unit < 4) {
        value /= 1000.0;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 B").arg(bytes)
                     : QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QString etaText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("--:--");
    // Rounds up, so 59.2 s shows "1:00" rather than "0:59".
    const qint64 whole = qint64(std::ceil(seconds));
    const qint64 h = whole / 3600, m = (whole % 3600) / 60, s = whole % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString progressLine(qint64 sent, qint64 total, double bytesPerSecond, int barWidth)
{
    // An empty total counts as done, and the clamp keeps filled within 0..barWidth even when sent
    // exceeds total.
    const double fraction = total > 0 ? std::clamp(double(sent) / double(total), 0.0, 1.0) : 1.0;
    const int filled = int(std::round(fraction * barWidth));
    const QString bar = QString(filled, QLatin1Char('#')) + QString(barWidth - filled, QLatin1Char('-'));
    // -1 makes etaText print "--:--" until a speed is known.
    const double eta = bytesPerSecond > 0 ? double(total - sent) / bytesPerSecond : -1;
    return QStringLiteral("[%1] %2%  %3 / %4  %5 MB/s  ETA %6")
        .arg(bar)
        .arg(int(std::floor(fraction * 100)), 3)
        .arg(humanBytes(sent), humanBytes(total))
        .arg(bytesPerSecond / 1e6, 0, 'f', 1)
        .arg(etaText(eta));
}

} // namespace ovra::cli
