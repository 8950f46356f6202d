#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QQmlEngine>

namespace ovra::ui {

// Easing curves the kit's motion is designed with, for `easing: AuCurves.criticallyDamped`.
// Spring curves: a unit mass on a spring of stiffness 180 released from 0 towards 1, damping 12
// (under), 20 (critical: one very slight overshoot) or 28 (over), over the animation's duration.
// Custom easing functions rather than Easing.BezierSpline: Qt 6.4 corrupts the heap when it
// copies a bezier-spline curve inside a Behavior.
class AuCurves : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve underDamped READ underDamped CONSTANT)
    Q_PROPERTY(QEasingCurve criticallyDamped READ criticallyDamped CONSTANT)
    Q_PROPERTY(QEasingCurve overDamped READ overDamped CONSTANT)
    Q_PROPERTY(QEasingCurve fastLinearToSlowEaseIn READ fastLinearToSlowEaseIn CONSTANT)

public:
    using QObject::QObject;

    static QEasingCurve underDamped();
    static QEasingCurve criticallyDamped();
    static QEasingCurve overDamped();
    // cubic-bezier(0.18, 1.0, 0.04, 1.0): the iOS page slide.
    static QEasingCurve fastLinearToSlowEaseIn();

    Q_INVOKABLE static qreal valueAt(const QEasingCurve& curve, qreal progress) { return curve.valueForProgress(progress); }
};

} // namespace ovra::ui
