import QtQuick
import Ovra.Components
import Ovra.Ui

// The tile after the shared files that adds more from the file picker.
HomeButton {
    id: tile
    objectName: "addFilesButton"

    property real screenHeight

    name: "Add files"
    radius: 22
    borderColor: UiUtils.theme.colors.primary
    borderWidth: 3
    Accessible.role: Accessible.Button

    AuGlyph {
        anchors.centerIn: parent
        glyph: "\uf067"
        size: 0.02 * tile.screenHeight
        color: UiUtils.theme.colors.primary
    }
}
