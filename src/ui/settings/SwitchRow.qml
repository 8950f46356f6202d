import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// A title, an optional description, and a switch at the right end. `value` is the switch's
// initial value; `switched` reports each change.
Item {
    id: row

    property string title
    property string description
    property bool value
    readonly property alias toggled: control.toggled

    signal switched(bool value)

    width: parent ? parent.width : 0
    height: Math.max(label.height, control.height)

    RowLabel {
        id: label
        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        description: row.description
    }

    AuSwitch {
        id: control
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        value: row.value
        onSwitched: value => row.switched(value)

        activeFocusOnTab: Gui.isDesktop
        Accessible.name: row.title
        Accessible.description: row.description
        Accessible.focusable: Gui.isDesktop
        Accessible.onToggleAction: control.toggle()
        Accessible.onPressAction: control.toggle()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                control.toggle()
                event.accepted = true
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: UiUtils.theme.colors.primary
            visible: control.activeFocus
        }
    }
}
