import QtQuick
import QtQuick.Dialogs
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// "Save files to" and the current folder's short form; a tap opens the folder chooser (the
// desktop's own dialog where the platform theme offers one, Qt's otherwise).
Item {
    id: row

    property SettingsModel model
    property real screenHeight: 800

    // The chooser's answer; "/" or nothing leaves the folder as it is.
    signal chosen(var folder)

    width: parent ? parent.width : 0
    height: box.height

    function choose() {
        const start = row.model.storageFolderUrl()
        if (start.toString() !== "")
            chooser.currentFolder = start
        chooser.open()
    }

    AuText {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        textStyle: "bodyLarge"
        text: "Save files to"
    }

    FocusButton {
        id: box
        objectName: "folderButton"
        anchors.right: parent.right
        width: Math.min(content.implicitWidth + 28, row.width * 0.6)
        height: 0.05 * row.screenHeight
        accessibleName: "Save files to " + row.model.storageText
        onTapped: row.choose()

        Rectangle {
            width: box.width
            height: box.height
            radius: 14
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 8

                AuGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf07b" // folder
                    size: 14
                    color: UiUtils.theme.colors.onBackground
                }

                AuText {
                    objectName: "folderText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.width * 0.6 - 28 - 22)
                    textStyle: "bodyLarge"
                    text: row.model.storageText
                }
            }
        }
    }

    FolderDialog {
        id: chooser
        title: "Select new storage directory"
        onAccepted: row.chosen(selectedFolder)
    }
}
