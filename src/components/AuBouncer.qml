import QtQuick

// Press animation around any content: shrinks to 0.92 on press (35 ms), springs back with an
// elastic curve on release (300 ms). `tapped` fires on release of a tap, `longPressed` on a long
// press (a long press is not also a tap).
Item {
    id: root
    default property alias content: holder.data
    readonly property bool pressed: tap.pressed

    signal tapped()
    signal longPressed()

    implicitWidth: holder.childrenRect.x + holder.childrenRect.width
    implicitHeight: holder.childrenRect.y + holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    NumberAnimation {
        id: pressAnimation
        target: root
        property: "scale"
        to: 0.92
        duration: 35
    }

    NumberAnimation {
        id: releaseAnimation
        target: root
        property: "scale"
        to: 1.0
        duration: 300
        easing.type: Easing.OutElastic
        easing.amplitude: 1.0
        easing.period: 0.4
    }

    TapHandler {
        id: tap
        // A press that became a long press does not also count as a tap on release.
        property bool longPressFired: false
        onPressedChanged: {
            if (pressed) {
                longPressFired = false
                releaseAnimation.stop()
                pressAnimation.restart()
            } else {
                pressAnimation.stop()
                releaseAnimation.restart()
            }
        }
        onTapped: if (!longPressFired) root.tapped()
        onLongPressed: {
            longPressFired = true
            root.longPressed()
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
