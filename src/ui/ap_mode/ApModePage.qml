import QtQuick
import Ovra.Components
import Ovra.Ui.Native

// The page for mobile data only, until the access-point screen replaces it.
Rectangle {
    id: page
    objectName: "apModePage"

    color: UiUtils.theme.colors.background

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * 0.085 * Window.width
        spacing: 8

        AuGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\uf1eb" // wifi
            size: 0.1 * Window.height
        }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "displayMedium"
            text: "AP mode"
        }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: Gui.deviceName()
        }
    }
}
