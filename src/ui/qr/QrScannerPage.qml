import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The QR scanner, first page of the phones' pager. It follows the pager's position: the first
// time it is more than half on screen the frame scales in and the camera starts (faded in a
// moment later); once the pager is past 70 % of the way home the camera is released. A device
// code adds the device and slides home; a hotspot code joins that network.
Rectangle {
    id: page
    objectName: "qrScannerPage"

    // The pager: `position` (0 scanner .. 1 home) and `showHome()`.
    required property var controller
    // Off where a still picture is taken: the camera stays off.
    property bool live: true
    readonly property ScannerModel scanner: Gui.createScanner(page)
    property bool started: false
    property bool cameraOn: false
    property bool cameraVisible: false
    property real animation: 0

    color: "black"
    Behavior on animation { NumberAnimation { duration: 800; easing: AuCurves.criticallyDamped } }

    Component.onCompleted: follow()
    Component.onDestruction: scanner.releaseCamera()

    Connections {
        target: page.controller
        function onPositionChanged() { page.follow() }
    }
    Connections {
        target: page.scanner
        function onDeviceAdded() { page.controller.showHome() }
    }

    function follow() {
        const position = controller ? controller.position : 1
        if (position < 0.5 && !started) {
            started = true
            animation = 1
            cameraOn = true
            if (live)
                scanner.startCamera()
            fadeIn.start()
        }
        if (position > 0.7 && cameraOn) {
            scanner.releaseCamera()
            cameraOn = false
            cameraVisible = false
        }
    }

    Timer { id: fadeIn; interval: 250; onTriggered: page.cameraVisible = page.cameraOn }

    CameraViewItem {
        objectName: "cameraView"
        anchors.fill: parent
        visible: page.cameraOn && page.scanner.cameraMessage === ""
        image: page.scanner.frame
        opacity: page.cameraVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Accessible.role: Accessible.Graphic
        Accessible.name: "Camera"
    }

    QrVeilItem {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.66)
    }

    Rectangle {
        objectName: "viewfinder"
        anchors.centerIn: parent
        width: page.height / 3 + 0.02 * page.height
        height: width
        radius: 30
        color: "transparent"
        border.width: 3
        border.color: page.scanner.errorText !== "" ? UiUtils.theme.colors.error
                                                    : UiUtils.theme.colors.primary
        scale: page.animation
        Behavior on width { NumberAnimation { duration: 100 } }
    }

    // No camera, or it failed: said in the clear window instead of showing a black picture.
    AuText {
        objectName: "cameraMessage"
        anchors.centerIn: parent
        width: page.height / 3 - 32
        visible: text !== ""
        text: page.scanner.cameraMessage
        textStyle: "bodyMedium"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 4
        color: "#FAFAFA"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    ScannerInstructions {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24 + 0.1 * page.height
        pageHeight: page.height
        errorText: page.scanner.errorText
    }

    // Swiping is the way home on a phone; this is the way for a keyboard or a screen reader.
    AuBouncer {
        id: homeButton
        objectName: "scannerHomeButton"
        x: 0.085 * page.width
        y: 24 + 0.02 * page.height
        width: 0.045 * page.height
        height: width
        Accessible.role: Accessible.Button
        accessibleName: "Back to home"
        focusRadius: 14
        onTapped: page.controller.showHome()

        Rectangle {
            width: homeButton.width
            height: homeButton.height
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.12)
            AuGlyph {
                anchors.centerIn: parent
                glyph: "\uf015" // house
                size: 0.015 * page.height
                color: "#FAFAFA"
            }
        }
    }
}
