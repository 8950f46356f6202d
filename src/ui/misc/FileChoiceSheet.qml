import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// What a tile on iOS asks before sending: files, several images or one video. Each choice opens
// that picker; the sheet closes once something was picked and stays open when a picker was
// cancelled.
Item {
    id: root

    property var sheet
    // The tile that sends what is picked.
    property DeviceTileModel chooser
    readonly property real screenWidth: Au.getWidth(root)

    objectName: "fileChoiceSheet"

    Connections {
        target: root.chooser
        function onFilesChosen() {
            if (root.sheet)
                root.sheet.done(true)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: UiUtils.theme.colors.background
    }

    Column {
        width: parent.width
        spacing: 14

        OvraButton {
            objectName: "selectFilesChoice"
            width: parent.width
            height: 58
            filled: false
            glyph: "\uf07c" // folder-open
            text: "Select files"
            gap: 14
            sidePadding: 0.05 * root.screenWidth
            Accessible.role: Accessible.Button
            Accessible.name: text
            onTapped: root.chooser.chooseFiles(DeviceTileModel.Files)
        }

        Row {
            width: parent.width
            spacing: 14

            OvraButton {
                objectName: "imagesChoice"
                width: (parent.width - parent.spacing) / 2
                height: 58
                glyph: "\uf302" // images
                glyphStyle: "regular"
                text: "Images"
                gap: 14
                sidePadding: 0.05 * root.screenWidth
                Accessible.role: Accessible.Button
                Accessible.name: text
                onTapped: root.chooser.chooseFiles(DeviceTileModel.Images)
            }
            OvraButton {
                objectName: "videoChoice"
                width: (parent.width - parent.spacing) / 2
                height: 58
                glyph: "\uf03d" // video
                text: "Video"
                gap: 14
                sidePadding: 0.05 * root.screenWidth
                Accessible.role: Accessible.Button
                Accessible.name: text
                onTapped: root.chooser.chooseFiles(DeviceTileModel.Video)
            }
        }
    }
}
