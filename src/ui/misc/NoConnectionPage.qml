import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Shown instead of the home screen while the device has no usable network. The shell puts the
// home screen back when the connection returns; the user can also go on anyway.
Rectangle {
    id: page
    objectName: "noConnectionPage"

    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height

    color: UiUtils.theme.colors.background

    Component { id: homePage; PhonePager { afterOnboarding: false } }
    Component { id: apModePage; ApModePage {} }

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * 0.085 * page.screenWidth

        AuGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\uf5b3" // face-sad-cry
            glyphStyle: "regular"
            size: 0.1 * page.screenHeight
        }

        Item { width: 1; height: 0.05 * page.screenHeight }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "displayMedium"
            text: "Your device is disconnected"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }

        Item { width: 1; height: 0.02 * page.screenHeight }

        AuText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: "Connect to a WiFi network or turn on mobile data for Ovra to function"
            wrapMode: Text.WordWrap
            maximumLineCount: 3
        }

        Item { width: 1; height: 0.22 * page.screenHeight }

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: "alternatively,"
        }

        Item { width: 1; height: 0.02 * page.screenHeight }

        OvraButton {
            objectName: "homeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 0.4 * page.screenWidth
            height: 58
            filled: Gui.isDesktop
            text: "Go to Home"
            onTapped: Au.pagePush(page, homePage, true)
        }

        Item { width: 1; height: 8; visible: Gui.isPhone }

        OvraButton {
            objectName: "apModeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: Gui.isPhone
            width: 0.4 * page.screenWidth
            height: 58
            text: "AP mode"
            onTapped: Au.pagePush(page, apModePage, true)
        }
    }
}
