import QtQuick
import Ovra.Components
import Ovra.Ui.Native

// This device's pairing code in a round disc: the code with the logo in its centre, or the
// address failure text; in portrait two pulsing halos behind it.
Item {
    id: panel

    property var home
    property real screenHeight
    property real screenWidth
    property bool compact: false
    property real factor: 1

    // Whole pixels: the software renderer draws a round rectangle of a fractional size with
    // its lower corners cut flat.
    readonly property real disc: Math.round(0.22 * screenHeight * factor)
    readonly property real codeSide: 0.135 * screenHeight * factor
    property real pulse1: 0.75
    property real pulse2: 0

    implicitWidth: compact ? disc : 0.66 * screenWidth * factor
    implicitHeight: compact ? disc : Math.max(disc, 0.55 * screenWidth * factor)

    // Both halos pulse forward and back, 2.5 s each way, through an ease-in-out cubic curve
    // forwards and an ease-in-out quadratic one backwards. They move slowly, so a step every
    // 33 ms looks the same as one per display frame, and where the window is drawn on the CPU
    // that halves what an idle home screen costs. Nothing runs while the panel is hidden.
    readonly property real startedAt: Date.now()
    Timer {
        interval: 33
        repeat: true
        running: !panel.compact && panel.visible
        triggeredOnStart: true
        onTriggered: panel.pulseAt(Date.now() - panel.startedAt)
    }

    function pulseAt(ms) {
        const half = 2500
        const cycle = ms % (2 * half)
        const eased = cycle < half ? inOutCubic(cycle / half) : 1 - inOutQuad((cycle - half) / half)
        // Whole pixels of radius: near the ends of a pulse the eased value creeps by less than a
        // pixel per step, and an unchanged value repaints nothing.
        const outer = 0.33 * screenWidth * factor
        const inner = 0.275 * screenWidth * factor
        pulse1 = inner > 0 ? Math.round((0.75 + 0.25 * eased) * inner) / inner : 0.75 + 0.25 * eased
        pulse2 = outer > 0 ? Math.round(eased * outer) / outer : eased
    }
    function inOutCubic(t) { return t < 0.5 ? 4 * t * t * t : 1 - Math.pow(2 - 2 * t, 3) / 2 }
    function inOutQuad(t) { return t < 0.5 ? 2 * t * t : 1 - Math.pow(2 - 2 * t, 2) / 2 }

    Rectangle {
        visible: !panel.compact
        anchors.centerIn: parent
        width: 0.66 * panel.screenWidth * panel.factor
        height: width
        radius: width / 2
        color: UiUtils.alpha(UiUtils.theme.colors.primary, 0.10)
        scale: panel.pulse2
        opacity: panel.pulse2
    }
    Rectangle {
        visible: !panel.compact
        anchors.centerIn: parent
        width: 0.55 * panel.screenWidth * panel.factor
        height: width
        radius: width / 2
        color: UiUtils.alpha(UiUtils.theme.colors.primary, 0.33)
        scale: panel.pulse1
    }

    Rectangle {
        id: discItem
        objectName: "qrDisc"
        anchors.centerIn: parent
        width: panel.disc
        height: width
        radius: width / 2
        color: UiUtils.theme.colors.primary
        clip: true

        // Qt Quick's software renderer paints nothing that lies under an opaque rectangle, and a
        // round one never counts as opaque: this square inside the disc, of the disc's colour,
        // spares every halo step repainting the halos, the disc and the page beneath the code.
        Rectangle {
            anchors.centerIn: parent
            width: Math.max(0, Math.floor(parent.width / Math.SQRT2) - 2)
            height: width
            color: discItem.color
        }

        AuText {
            objectName: "qrFailure"
            visible: panel.home && panel.home.addressFailed
            anchors.centerIn: parent
            width: parent.width - 2 * 0.03 * panel.screenWidth
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyMedium"
            color: UiUtils.theme.colors.onPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 8
            elide: Text.ElideRight
            text: panel.home ? panel.home.addressFailureText : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        QrCodeItem {
            id: code
            objectName: "qrCode"
            visible: panel.home && !panel.home.addressFailed
            anchors.centerIn: parent
            width: panel.codeSide
            height: width
            text: panel.home ? panel.home.qrPayload : ""
            color: UiUtils.theme.colors.onPrimary
            Accessible.role: Accessible.Graphic
            Accessible.name: "QR code of " + (panel.home ? panel.home.deviceName : "")
        }

        // The centre mark, where the code has room for it.
        Rectangle {
            objectName: "qrMark"
            visible: code.visible && discItem.width > 150
            anchors.centerIn: parent
            width: 0.15 * discItem.width
            height: width
            radius: width / 2
            color: UiUtils.theme.colors.primary
            TintedSvg {
                anchors.centerIn: parent
                width: 0.10 * discItem.width
                height: width
                source: Gui.appLogo
                color: UiUtils.theme.colors.onPrimary
            }
        }
    }
}
