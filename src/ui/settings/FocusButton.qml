import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// A bouncer that is also a button for the keyboard and for assistive technology: reachable
// with Tab on desktops, pressed with Enter, Return or Space, and named for screen readers.
// Give it an explicit size; the focus ring follows its bounds.
AuBouncer {
    id: control

    property string accessibleName
    property real focusRadius: 14

    activeFocusOnTab: Gui.isDesktop
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: Gui.isDesktop
    Accessible.onPressAction: control.tapped()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            control.tapped()
            event.accepted = true
        }
    }

    Rectangle {
        width: control.width
        height: control.height
        z: 1
        radius: control.focusRadius
        color: "transparent"
        border.width: 2
        border.color: UiUtils.theme.colors.primary
        visible: control.activeFocus
    }
}
