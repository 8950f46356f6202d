import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Asks whether to accept the files a nearby device wants to send. Closing the dialog any other
// way than Accept refuses; a ticked "Trust device next time" is reported with Accept and Back,
// and makes Decline inactive.
Item {
    id: panel

    property var dialog
    property TransferPrompt prompt
    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height
    // The dialog is announced with its sentence.
    readonly property string accessibleName: prompt ? prompt.sentence : ""

    AuText {
        id: sentence
        objectName: "sentence"
        anchors.top: parent.top
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textStyle: "bodyLarge"
        text: panel.prompt ? panel.prompt.sentence : ""
        wrapMode: Text.WordWrap
        maximumLineCount: 3
    }

    // The trust row sits halfway between the sentence and the buttons, equal space on each side.
    Item {
        anchors.top: sentence.bottom
        anchors.bottom: buttons.top
        width: parent.width

        Row {
            id: trustRow
            objectName: "trustRow"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 22

            TrustCheckBox {
                objectName: "trustBox"
                anchors.verticalCenter: parent.verticalCenter
                checked: panel.prompt ? panel.prompt.trustNextTime : false
                onToggled: value => { if (panel.prompt) panel.prompt.trustNextTime = value }
            }

            AuText {
                id: trustLabel
                objectName: "trustLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, panel.width - 18 - trustRow.spacing)
                textStyle: "bodyMedium"
                text: "Trust device next time"
                // The check box carries this label for assistive technology.
                Accessible.ignored: true
                // One line: without the style's leading below it, it centres on the box.
                lineHeight: 1

                TapHandler {
                    onTapped: if (panel.prompt) panel.prompt.trustNextTime = !panel.prompt.trustNextTime
                }
                HoverHandler {
                    enabled: Gui.isDesktop
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 0.03 * panel.screenWidth

        OvraButton {
            objectName: "declineButton"
            readonly property bool inactive: panel.prompt ? panel.prompt.trustNextTime : false
            width: (parent.width - parent.spacing) / 2
            height: 0.075 * panel.screenHeight
            filled: false
            neutralAlpha: 0.1
            text: "Decline"
            enabled: !inactive
            opacity: inactive ? 0.5 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            onTapped: {
                if (!panel.prompt)
                    return
                panel.prompt.decline()
                if (panel.prompt.isDecided && panel.dialog)
                    panel.dialog.done(false)
            }
        }

        OvraButton {
            objectName: "acceptButton"
            width: (parent.width - parent.spacing) / 2
            height: 0.075 * panel.screenHeight
            text: "Accept"
            onTapped: {
                if (panel.prompt)
                    panel.prompt.accept()
                if (panel.dialog)
                    panel.dialog.done(true)
            }
        }
    }

    // Back, Escape or a tap outside: refused, with the trust box as it was.
    onDialogChanged: {
        if (dialog)
            dialog.closed.connect(() => { if (panel.prompt) panel.prompt.dismiss() })
    }
}
