pragma Singleton
import QtQuick

// Spring curves as Easing.BezierSpline point lists: the motion of a unit mass on a spring of
// stiffness 180 with the given damping, released from 0 towards 1, over the animation's duration.
// Use: easing.type: Easing.BezierSpline; easing.bezierCurve: AuCurves.criticallyDamped
QtObject {
    readonly property var underDamped: spring(12)
    readonly property var criticallyDamped: spring(20)
    readonly property var overDamped: spring(28)

    // The spring's position at time t (seconds), corrected so that it ends exactly at 1.
    function springFunction(damping) {
        const stiffness = 180, mass = 1
        const w0 = Math.sqrt(stiffness / mass)
        const zeta = damping / (2 * Math.sqrt(stiffness * mass))
        let x, v
        if (Math.abs(zeta - 1) < 1e-9) {
            x = t => 1 - (1 + w0 * t) * Math.exp(-w0 * t)
            v = t => w0 * w0 * t * Math.exp(-w0 * t)
        } else if (zeta < 1) {
            const wd = w0 * Math.sqrt(1 - zeta * zeta)
            x = t => 1 - Math.exp(-zeta * w0 * t) * (Math.cos(wd * t) + zeta * w0 / wd * Math.sin(wd * t))
            v = t => Math.exp(-zeta * w0 * t) * (w0 * w0 / wd) * Math.sin(wd * t)
        } else {
            const root = w0 * Math.sqrt(zeta * zeta - 1)
            const r1 = -zeta * w0 + root, r2 = -zeta * w0 - root
            const c1 = r2 / (r1 - r2), c2 = -1 - c1
            x = t => 1 + c1 * Math.exp(r1 * t) + c2 * Math.exp(r2 * t)
            v = t => c1 * r1 * Math.exp(r1 * t) + c2 * r2 * Math.exp(r2 * t)
        }
        const end = x(1)
        return { x: t => x(t) + t * (1 - end), v: t => v(t) + (1 - end) }
    }

    // Piecewise cubic Hermite through the curve, written as Bezier segments.
    function spring(damping) {
        const f = springFunction(damping)
        const segments = 32
        const points = []
        for (let i = 0; i < segments; ++i) {
            const t0 = i / segments, t1 = (i + 1) / segments, h = t1 - t0
            const y0 = f.x(t0), y1 = f.x(t1)
            points.push(t0 + h / 3, y0 + h / 3 * f.v(t0),
                        t1 - h / 3, y1 - h / 3 * f.v(t1),
                        t1, i === segments - 1 ? 1 : y1)
        }
        return points
    }
}
