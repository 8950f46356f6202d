/*
 * Builds Qt easing curves from plain functions: three unit-mass, stiffness-180 spring responses
 * differing only in damping, and a cubic Bezier curve; each public AuCurves method wraps one of
 * them as a custom QEasingCurve.
 */
#include "au_curves.h"

#include <cmath>

namespace ovra::ui {
namespace {

// Position at time t (seconds) of the spring, shifted so that it ends exactly at 1 when t = 1.
double springAt(double damping, double t)
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    constexpr double stiffness = 180.0;
    constexpr double mass = 1.0;
    const double w0 = std::sqrt(stiffness / mass);
    // 2·sqrt(180) ≈ 26.8, so damping 12 and 20 give zeta ≈ 0.45 and 0.75 and take the first branch
    // below, while 28 gives ≈ 1.04 and takes the last.
    const double zeta = damping / (2.0 * std::sqrt(stiffness * mass));
    auto x = [&](double s) {
        if (zeta < 1.0) {
            const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
            return 1.0 - std::exp(-zeta * w0 * s) * (std::cos(wd * s) + zeta * w0 / wd * std::sin(wd * s));
        }
        if (zeta == 1.0)
            return 1.0 - (1.0 + w0 * s) * std::exp(-w0 * s);
        const double root = w0 * std::sqrt(zeta * zeta - 1.0);
        const double r1 = -zeta * w0 + root;
        const double r2 = -zeta * w0 - root;
        // Chosen so that x(0) = 0 and x'(0) = 0: c1 + c2 = -1 and r1·c1 + r2·c2 = 0.
        const double c1 = r2 / (r1 - r2);
        const double c2 = -1.0 - c1;
        return 1.0 + c1 * std::exp(r1 * s) + c2 * std::exp(r2 * s);
    };
    // Adds the remaining gap scaled by t, e.g. with x(1) = 0.98 the value at t = 0.5 gains 0.01,
    // so the curve reaches exactly 1 at t = 1.
    return x(t) + t * (1.0 - x(1.0));
}

qreal under(qreal t) { return springAt(12.0, t); }
qreal critical(qreal t) { return springAt(20.0, t); }
qreal over(qreal t) { return springAt(28.0, t); }

// y of a cubic bezier from (0,0) to (1,1) at the given x, the curve being monotonic in x.
qreal cubicBezier(qreal x, qreal x1, qreal y1, qreal x2, qreal y2)
{
    auto coordinate = [](qreal t, qreal p1, qreal p2) {
        const qreal u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    qreal low = 0;
    qreal high = 1;
    // Bisects the curve parameter until its x matches the input; 50 halvings narrow the interval
    // to about 1e-15.
    for (int i = 0; i < 50; ++i) {
        const qreal mid = (low + high) / 2;
        if (coordinate(mid, x1, x2) < x)
            low = mid;
        else
            high = mid;
    }
    return coordinate((low + high) / 2, y1, y2);
}

qreal fastLinearToSlowEaseInFn(qreal t) { return cubicBezier(t, 0.18, 1.0, 0.04, 1.0); }

QEasingCurve custom(QEasingCurve::EasingFunction function)
{
    QEasingCurve curve;
    curve.setCustomType(function);
    return curve;
}

} // namespace

QEasingCurve AuCurves::underDamped() { return custom(&under); }
QEasingCurve AuCurves::criticallyDamped() { return custom(&critical); }
QEasingCurve AuCurves::overDamped() { return custom(&over); }
QEasingCurve AuCurves::fastLinearToSlowEaseIn() { return custom(&fastLinearToSlowEaseInFn); }

} // namespace ovra::ui
