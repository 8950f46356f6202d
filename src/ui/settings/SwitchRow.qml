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

        // The kit's switch takes Tab, Enter/Space and the accessible actions itself.
        activeFocusOnTab: Gui.isDesktop
        accessibleName: row.title
        Accessible.description: row.description
    }
}
