import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components

// The pill at the top that names the file being received and shows how far it has come.
Rectangle {
    id: panel
    required property var home

    objectName: "receivingPanel"
    width: 148
    height: 36
    radius: 100
    color: UiUtils.theme.colors.background
    border.width: 2
    border.color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.15)
    Accessible.role: Accessible.StaticText
    Accessible.name: home.receiving ? "Receiving " + home.receivingFile : "All received"

    AuGlyph {
        visible: !panel.home.receiving
        anchors.centerIn: parent
        glyph: "\uf058"
        glyphStyle: "regular"
        size: 14
    }

    Column {
        visible: panel.home.receiving
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        anchors.topMargin: 4
        anchors.bottomMargin: 4

        AuText {
            objectName: "receivingName"
            width: parent.width
            height: parent.height - 4
            textStyle: "bodyMedium"
            text: panel.home.receivingFile
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            visible: panel.home.receiveProgressShown
            width: 104
            height: 4
            radius: 22
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
            Rectangle {
                objectName: "receivingFill"
                height: 4
                radius: 22
                color: UiUtils.theme.colors.primary
                width: 104 * panel.home.receiveProgress
            }
        }
        ProgressBar {
            visible: !panel.home.receiveProgressShown
            width: 104
            height: 4
            indeterminate: true
            background: Rectangle {
                radius: 22
                color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
            }
        }
    }
}
