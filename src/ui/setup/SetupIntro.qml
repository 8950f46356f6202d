import QtQuick
import Ovra.Components

// The intro square: a primary square with rounded corners, turned by 45 degrees plus an angle
// that spins from 0 to 180 every second until `settleAfter` ms, then returns to 0.
Item {
    id: intro

    property int settleAfter: 3000
    property real angle: 0

    Rectangle {
        anchors.fill: parent
        radius: 22
        antialiasing: true
        color: UiUtils.theme.colors.primary
        rotation: 45 + intro.angle
    }

    NumberAnimation {
        id: spin
        target: intro
        property: "angle"
        from: 0
        to: 180
        duration: 1000
        loops: Animation.Infinite
        easing: AuCurves.criticallyDamped
        running: true
    }

    NumberAnimation {
        id: settle
        target: intro
        property: "angle"
        to: 0
        duration: 300
        easing: AuCurves.criticallyDamped
    }

    Timer {
        interval: intro.settleAfter
        running: true
        onTriggered: {
            spin.stop()
            settle.restart()
        }
    }
}
