#pragma once

#include <QString>

namespace ovra::cli {

// One line of upload progress: "[#####-----]  42%  420.0 MB / 1.0 GB  310.5 MB/s  ETA 0:02".
// Sizes and speeds are in decimal units (10^6 bytes), as the rest of the product reports them.
QString progressLine(qint64 sent, qint64 total, double bytesPerSecond, int barWidth = 24);

QString humanBytes(qint64 bytes);
// "m:ss", or "h:mm:ss" from an hour on; "--:--" when unknown.
QString etaText(double seconds);

} // namespace ovra::cli
