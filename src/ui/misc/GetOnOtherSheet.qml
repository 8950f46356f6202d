import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Invites the user to install Ovra on their other devices; the button opens the download page
// and leaves the sheet open.
Item {
    id: root

    property var sheet

    Column {
        id: column
        anchors.top: parent.top
        width: parent.width

        AnimatedHeader {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Item { width: 1; height: 36 }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "displayMedium"
            text: "Install on Other Devices"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }

        Item { width: 1; height: 8 }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: "Ovra is available for Windows, MacOS, Android and iOS. Download below."
            wrapMode: Text.WordWrap
            maximumLineCount: 3
        }

        Item { width: 1; height: 36 }

        OvraButton {
            objectName: "downloadButton"
            width: parent.width
            height: 58
            glyph: "\uf35d" // up-right-from-square
            text: "Get Ovra everywhere"
            onTapped: Gui.openDownloadPage()
        }
    }
}
