import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The review prompt: dismiss it (it may come again) or agree (the store's review prompt, and
// never again).
Item {
    id: panel

    property var dialog
    readonly property RateApp rate: Gui.createRateApp(panel)
    readonly property string accessibleName: "Drop us a review!"

    Column {
        anchors.top: parent.top
        width: parent.width
        spacing: 8

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            textStyle: "displayMedium"
            text: "Drop us a review!"
        }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: "We'd really appreciate your support."
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }
    }

    Row {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 14

        OvraButton {
            objectName: "dismissButton"
            width: (parent.width - parent.spacing) / 2
            height: 58
            filled: false
            text: "Dismiss"
            onTapped: if (panel.dialog) panel.dialog.done(false)
        }

        OvraButton {
            objectName: "sureButton"
            width: (parent.width - parent.spacing) / 2
            height: 58
            text: "Sure!"
            onTapped: {
                panel.rate.agree()
                Au.showAuToast(panel, "Thank you for your support!", 3)
                if (panel.dialog)
                    panel.dialog.done(true)
            }
        }
    }
}
