import QtQuick
import Ovra.Components

// One shared file: its glyph (in the error colour when it cannot be read), name and size, or
// "Import failed".
Rectangle {
    id: tile
    objectName: "sharedFile"

    property var entry: ({})

    radius: 22
    color: "transparent"
    border.width: 3
    border.color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)

    Row {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        Rectangle {
            width: 36
            height: 36
            radius: 18
            anchors.verticalCenter: parent.verticalCenter
            color: UiUtils.theme.colors.primary
            AuGlyph {
                anchors.centerIn: parent
                icon: Au.getFileIcon(tile.entry.extension || "")
                size: 12
                color: tile.entry.failed ? UiUtils.theme.colors.error : UiUtils.theme.colors.onPrimary
            }
        }
        Column {
            width: parent.width - 36 - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AuText {
                objectName: "sharedFileName"
                width: parent.width
                textStyle: "bodyMedium"
                text: tile.entry.name || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AuText {
                objectName: "sharedFileSize"
                width: parent.width
                textStyle: "bodyMedium"
                opacity: 0.5
                text: tile.entry.sizeText || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
