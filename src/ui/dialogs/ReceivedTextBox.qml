import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components

// The received text in a rounded box: selectable and copyable, never editable, scrollable with
// a scroll bar beside the text (never over it). An unencrypted link carries a dimmed
// "Unsecure URL" note at the bottom.
Rectangle {
    id: box

    property string text
    property bool insecure: false
    property real innerPadding: 0

    radius: 14
    color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: box.innerPadding
        anchors.bottomMargin: box.innerPadding + (box.insecure ? note.height + 4 : 0)
        contentHeight: textArea.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "scrollBar"
        }

        TextEdit {
            id: textArea
            objectName: "receivedText"
            // The bar's lane stays free even while the bar is hidden: reflowing the text when it
            // appears would move what the user is reading.
            width: Math.max(0, flick.width - scrollBar.width - 6)
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            wrapMode: TextEdit.Wrap
            text: box.text
            color: UiUtils.theme.text.bodyLarge.color
            selectionColor: UiUtils.alpha(UiUtils.theme.colors.primary, 0.4)
            selectedTextColor: UiUtils.theme.colors.onBackground
            font.family: UiUtils.theme.text.bodyLarge.family
            font.pixelSize: UiUtils.theme.text.bodyLarge.pixelSize
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.readOnly: true

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: menu.popup()
            }
            TapHandler {
                acceptedDevices: PointerDevice.TouchScreen
                onLongPressed: menu.popup()
            }
        }
    }

    // Copy and select all; cutting and pasting make no sense in a received text.
    AuMenu {
        id: menu
        objectName: "selectionMenu"
        AuMenuItem {
            objectName: "copyItem"
            text: "Copy"
            enabled: textArea.selectedText.length > 0
            onTriggered: textArea.copy()
        }
        AuMenuItem {
            objectName: "selectAllItem"
            text: "Select all"
            onTriggered: textArea.selectAll()
        }
    }

    Row {
        id: note
        objectName: "insecureNote"
        visible: box.insecure
        anchors.bottom: parent.bottom
        anchors.bottomMargin: box.innerPadding / 2
        anchors.horizontalCenter: parent.horizontalCenter
        opacity: 0.5
        spacing: 8

        AuGlyph {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf06a" // circle-exclamation
            size: 12
        }

        AuText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: "bodyMedium"
            text: "Unsecure URL"
            // One line: without the style's leading below it, it centres on the glyph.
            lineHeight: 1
        }
    }
}
