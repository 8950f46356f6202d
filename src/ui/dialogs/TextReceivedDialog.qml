import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// A text or link sent by a nearby device. Links get "Close" and "Open link"; a plain text
// closes with Back or a tap outside.
Item {
    id: panel

    property var dialog
    property TextPrompt prompt
    readonly property real screenWidth: Window.width
    readonly property bool isUrl: prompt ? prompt.isUrl : false
    readonly property string accessibleName: "from \"" + (prompt ? prompt.sender : "") + "\""
    // One part of the height above the buttons for the sender, six for the text.
    readonly property real textHeight: height - (isUrl ? 14 + 58 : 0)

    AuText {
        objectName: "sender"
        width: parent.width
        height: panel.textHeight / 7
        textStyle: "bodyLarge"
        text: "from \"" + (panel.prompt ? panel.prompt.sender : "") + "\""
    }

    ReceivedTextBox {
        y: panel.textHeight / 7
        width: parent.width
        height: panel.textHeight * 6 / 7
        innerPadding: 0.03 * panel.screenWidth
        text: panel.prompt ? panel.prompt.text : ""
        insecure: panel.isUrl && !(panel.prompt && panel.prompt.isSecure)
    }

    Row {
        visible: panel.isUrl
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 14

        OvraButton {
            objectName: "closeButton"
            width: (parent.width - parent.spacing) / 2
            height: 58
            filled: false
            text: "Close"
            onTapped: if (panel.dialog) panel.dialog.done(undefined)
        }

        OvraButton {
            objectName: "openLinkButton"
            width: (parent.width - parent.spacing) / 2
            height: 58
            text: "Open link"
            onTapped: if (panel.prompt) panel.prompt.openLink()
        }
    }
}
