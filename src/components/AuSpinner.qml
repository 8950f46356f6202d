import QtQuick
import Ovra.Components.Native

// An endless loading ring, played from the kit's vector-animation asset. Empty until the asset
// has loaded (the next event-loop turn after creation).
Item {
    id: root
    property real size: 22
    property color color: UiUtils.theme.colors.primary
    property real thickness: 4
    readonly property bool loaded: player.loaded

    implicitWidth: size
    implicitHeight: size

    AuVectorAnimation {
        id: player
        anchors.centerIn: parent
        width: root.size
        height: root.size
        source: "qrc:/assets/rive/auspinner.riv"
        animation: "loading"
        color: root.color
        strokeThickness: root.thickness
    }
}
