import QtQuick

// Press animation around any content: shrinks to 0.92 on press (35 ms), springs back with an
// elastic curve on release (300 ms). `tapped` fires on release of a tap, `longPressed` on a long
// press (a long press is not also a tap).
// It is a button to keyboards and assistive technology: Tab reaches it, Enter, Return or Space
// press it, and it announces `accessibleName` (a labelled button sets it to its label).
Item {
    id: root
    default property alias content: holder.data
    readonly property bool pressed: tap.pressed
    property string accessibleName: ""
    property string accessibleDescription: ""
    // Corner radius of the keyboard-focus ring, to match the wrapped control.
    property real focusRadius: 14

    signal tapped()
    signal longPressed()

    // What a tap does, for keys and assistive technology: the same press animation, then tapped().
    function activate() {
        if (!enabled || !visible)
            return
        releaseAnimation.stop()
        pressAnimation.stop()
        root.scale = 0.92
        releaseAnimation.restart()
        root.tapped()
    }

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.focusable: true
    Accessible.onPressAction: root.activate()

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.activate()
    }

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

    // Drawn only while the keyboard focus is here, so pointer users see the look unchanged.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        z: 1
        visible: root.activeFocus
        radius: root.focusRadius + 3
        color: "transparent"
        border.width: 2
        border.color: UiUtils.theme.colors.primary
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
