import QtQuick
import Ovra.Components

// The scanner's instructions at the top: the QR glyph and the text, or the error in their
// place, in light text with a soft shadow so they read on any camera picture.
Column {
    id: instructions

    required property real pageHeight
    property string errorText: ""
    readonly property bool failing: errorText !== ""
    readonly property color textColor: failing ? UiUtils.theme.colors.error : "#FAFAFA"
    readonly property string shown: failing ? errorText
                                            : "Scan any Ovra QR code\nto connect to a hotspot or send a file"

    spacing: 0.01 * pageHeight

    AuGlyph {
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: "\uf029" // qrcode
        size: 0.02 * instructions.pageHeight
        color: instructions.textColor
        Accessible.ignored: true
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: label.implicitWidth
        height: label.implicitHeight

        // The shadow: the same text in black at 20 %, 2 pixels lower.
        AuText {
            y: 2
            textStyle: "bodyMedium"
            horizontalAlignment: Text.AlignHCenter
            text: instructions.shown
            maximumLineCount: 2
            color: Qt.rgba(0, 0, 0, 0.2)
            Accessible.ignored: true
        }
        AuText {
            id: label
            objectName: "scannerInstructions"
            textStyle: "bodyMedium"
            horizontalAlignment: Text.AlignHCenter
            text: instructions.shown
            maximumLineCount: 2
            color: instructions.textColor
            Accessible.role: instructions.failing ? Accessible.AlertMessage : Accessible.StaticText
            Accessible.name: text
        }
    }
}
