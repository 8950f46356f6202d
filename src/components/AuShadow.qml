import QtQuick
import Ovra.Components.Native

// Box shadows under a rounded card. Give it the card's geometry (anchors.fill: card) and put it
// before the card so it is drawn underneath; the blur reaches beyond these bounds.
Item {
    id: root
    property var shadows: AuElevation.elevation1
    property real radius: 0

    AuBoxShadow {
        id: painter
        readonly property real reach: extentOf(root.shadows)
        anchors.fill: parent
        anchors.margins: -reach
        inset: reach
        radius: root.radius
        shadows: root.shadows
    }
}
