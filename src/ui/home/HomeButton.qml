import QtQuick
import Ovra.Components

// A pressable box of the home screen: the kit's press animation, reachable with Tab on
// desktops, pressed with Enter or Space, and announced as a button with its name.
AuBouncer {
    id: button

    property string name
    property real radius: 14
    property color fill: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    signal activated()

    // Sized by its user: the frame follows the button, so the kit's size-from-content would loop.
    implicitWidth: 0
    implicitHeight: 0
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.focusable: true
    Accessible.onPressAction: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()
    onTapped: activated()

    // Below whatever the button shows (its content follows in the same holder).
    Rectangle {
        id: frame
        z: -1
        width: button.width
        height: button.height
        radius: button.radius
        color: button.fill
        border.color: button.borderColor
        border.width: button.borderWidth
    }

    // The focus ring of keyboard use.
    Rectangle {
        width: button.width + 6
        height: button.height + 6
        x: -3
        y: -3
        radius: button.radius + 3
        color: "transparent"
        border.color: UiUtils.theme.colors.primary
        border.width: 2
        visible: button.activeFocus
        z: 1
    }
}
