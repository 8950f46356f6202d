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
    // The kit's bouncer takes Tab, Enter/Space and the accessible press, and draws the ring.
    Accessible.role: Accessible.Button
    accessibleName: name
    focusRadius: radius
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
}
