import QtQuick
import Ovra.Components

// A circular progress indicator with a 2-wide stroke: it spins without a value while
// `durationMs` is 0, and otherwise fills once over that many milliseconds.
Item {
    id: circle

    property real size: 36
    property int durationMs: 0
    property color color: UiUtils.theme.colors.primary
    property real progress: 0
    readonly property bool determinate: durationMs > 0

    width: size
    height: size
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Sending"

    onDurationMsChanged: restart()
    Component.onCompleted: restart()
    function restart() {
        fill.stop()
        progress = 0
        if (determinate) {
            arc.rotation = 0
            fill.duration = durationMs
            fill.start()
        }
    }
    NumberAnimation { id: fill; target: circle; property: "progress"; from: 0; to: 1 }
    onProgressChanged: arc.requestPaint()
    onColorChanged: arc.requestPaint()

    Canvas {
        id: arc
        anchors.fill: parent
        RotationAnimation on rotation {
            running: !circle.determinate
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = (Math.min(width, height) - 2) / 2
            const sweep = circle.determinate ? circle.progress * 2 * Math.PI : Math.PI / 2
            ctx.strokeStyle = circle.color
            ctx.lineWidth = 2
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + sweep, false)
            ctx.stroke()
        }
    }
}
