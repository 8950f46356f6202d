import QtQuick
import Ovra.Components.Native

// A ring that fills once over `duration` milliseconds (an estimate of how long something takes)
// and then stays full. Stroke thickness 8. Empty until the asset has loaded.
Item {
    id: root
    property real size: 36
    property int duration: 1000
    property color color: UiUtils.theme.colors.primary
    readonly property bool loaded: player.loaded
    readonly property bool running: player.playing
    // 0..1, how far the ring has filled.
    readonly property real progress: player.position / 1000

    signal finished()

    implicitWidth: size
    implicitHeight: size

    AuVectorAnimation {
        id: player
        anchors.centerIn: parent
        width: root.size
        height: root.size
        source: "qrc:/assets/rive/auspinner.riv"
        // The "progress" animation is one second long; play it out over `duration`.
        animation: "progress"
        speed: root.duration > 0 ? 1000 / root.duration : 1e9
        color: root.color
        strokeThickness: 8
        onFinished: root.finished()
    }
}
