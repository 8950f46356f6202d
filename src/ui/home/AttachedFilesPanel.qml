import QtQuick
import Ovra.Components

// The pill at the bottom that counts the attached files, and its clear button.
Row {
    id: panel
    required property var home
    property real screenHeight
    property real screenWidth

    objectName: "attachedFilesPanel"
    spacing: 0.03 * screenWidth
    bottomPadding: 0.02 * screenHeight

    Rectangle {
        width: 0.4 * panel.screenWidth
        height: 0.05 * panel.screenHeight
        radius: 100
        color: UiUtils.theme.isDark ? UiUtils.theme.colors.surface : UiUtils.theme.colors.background
        AuShadow { anchors.fill: parent; shadows: AuElevation.elevation1; radius: parent.radius; z: -1 }
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * 0.02 * panel.screenWidth)
            spacing: 0.05 * panel.screenWidth
            AuGlyph {
                glyph: "\uf5fd"
                size: 0.015 * panel.screenHeight
                color: UiUtils.theme.colors.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
            AuText {
                objectName: "attachedCount"
                textStyle: "bodyMedium"
                text: panel.home.fileCount + " files attached"
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    HomeButton {
        objectName: "clearFilesButton"
        name: "Clear attached files"
        width: 0.05 * panel.screenHeight
        height: width
        radius: width / 2
        fill: UiUtils.theme.colors.surface
        onActivated: panel.home.clearFiles()
        AuShadow { anchors.fill: parent; shadows: AuElevation.elevation1; radius: width / 2; z: -1 }
        AuGlyph {
            anchors.centerIn: parent
            glyph: "\uf00d"
            size: 0.015 * panel.screenHeight
            color: UiUtils.theme.colors.onSurface
        }
    }
}
