import QtQuick
import Ovra.Components.Native

// An on/off switch that keeps its own state. `value` is only the initial value: it is copied
// once when the switch is created, and later changes by the parent are not picked up. Each tap
// flips `toggled`, emits switched(newValue) and asks for a short haptic pulse.
Item {
    id: root

    property bool value: false
    readonly property alias toggled: internal.toggled

    // What assistive technology announces; the row that holds the switch sets it to its title.
    property string accessibleName: ""

    signal switched(bool value)

    implicitWidth: 58
    implicitHeight: 36

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: internal.toggled
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: if (root.enabled) root.toggle()
    Accessible.onToggleAction: if (root.enabled) root.toggle()
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.toggle()
    }

    QtObject {
        id: internal
        property bool toggled: false
    }

    Component.onCompleted: internal.toggled = root.value

    function toggle() {
        internal.toggled = !internal.toggled
        root.switched(internal.toggled)
        AuSystem.vibrate([0, 5], 128)
    }

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: internal.toggled ? UiUtils.alpha(UiUtils.theme.colors.primary, 0.1)
                                : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            id: knob
            readonly property real padding: 4
            width: 28
            height: 28
            radius: 14
            anchors.verticalCenter: parent.verticalCenter
            x: internal.toggled ? track.width - padding - width : padding
            color: internal.toggled ? UiUtils.theme.colors.primary
                                    : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.5)
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on x {
                NumberAnimation {
                    duration: 500
                    easing: AuCurves.criticallyDamped
                }
            }
        }
    }

    // Drawn only while the keyboard focus is here.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        visible: root.activeFocus
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: UiUtils.theme.colors.primary
    }

    TapHandler {
        onTapped: root.toggle()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
