import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// One discovered device: its platform and name, and the round send button with the spinner or
// the timed progress ring while a send runs.
Item {
    id: tile

    // The device's record (name, ip, id, platform): the list model's "device" role.
    required property var device
    property var home
    property real screenHeight
    property real screenWidth

    // Asks the window's file dialog for files; the answer goes to `tileModel.sendPicked`.
    signal pickFiles(var tileModel)

    readonly property DeviceTileModel tileModel: home.createTile(tile)
    // The file-kind chooser while it is open (iOS).
    property var choiceSheet: null
    property real initAnim: 0
    property real opacityAnim: 0

    objectName: "deviceTile"
    implicitHeight: row.height + 0.05 * screenHeight
    Binding { target: tile.tileModel; property: "device"; value: tile.device }

    // The entry: the send button grows and the platform label slides and fades in.
    function playEntry() { entry.restart() }
    Component.onCompleted: playEntry()
    ParallelAnimation {
        id: entry
        NumberAnimation {
            target: tile; property: "initAnim"; from: 0; to: 1; duration: 800
            easing: AuCurves.criticallyDamped
        }
        NumberAnimation {
            target: tile; property: "opacityAnim"; from: 0; to: 1; duration: 800
            easing.type: Easing.InOutCubic
        }
    }

    Connections {
        target: tile.tileModel
        function onToast(text, kind) { Au.showAuToast(tile, text, kind) }
        function onPickerWanted() { tile.pickFiles(tile.tileModel) }
        function onFileKindWanted() {
            const opened = Au.showAuBottomSheet(tile, fileChoice, BottomSheetSize.Custom, 174,
                                                { chooser: tile.tileModel })
            tile.choiceSheet = opened.popup || null
            opened.then(() => { if (tile) tile.choiceSheet = null })
        }
    }
    Component { id: fileChoice; FileChoiceSheet {} }

    Item {
        id: row
        width: parent.width
        height: Math.max(labels.height, sendButton.height)

        Column {
            id: labels
            width: parent.width * 3 / 4
            anchors.bottom: parent.bottom
            spacing: 0.01 * tile.screenHeight

            AuText {
                objectName: "devicePlatform"
                width: parent.width
                textStyle: "bodyLarge"
                text: tile.device.platform
                opacity: tile.opacityAnim
                transform: Translate { y: (1 - tile.initAnim) * 50 }
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AuText {
                objectName: "tileDeviceName"
                width: parent.width
                textStyle: "displayMedium"
                text: tile.device.name
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        HomeButton {
            id: sendButton
            objectName: "sendButton"
            name: "Send to " + tile.device.name
            readonly property real side: 0.045 * tile.screenHeight
            width: side
            height: side
            radius: side / 2
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            scale: tile.initAnim
            onActivated: tile.tileModel.send()

            Rectangle {
                anchors.centerIn: parent
                width: sendButton.side
                height: width
                radius: width / 2
                color: UiUtils.theme.colors.primary
                scale: tile.tileModel.busy ? 0.85 : 1
                AuGlyph {
                    anchors.centerIn: parent
                    glyph: "\uf061"
                    size: 0.015 * tile.screenHeight
                    color: UiUtils.theme.colors.onPrimary
                }
            }
            Loader {
                anchors.centerIn: parent
                active: tile.tileModel.busy
                sourceComponent: tile.tileModel.estimatedMs > 0 ? ring : spinner
            }
            Component {
                id: spinner
                AuSpinner {
                    objectName: "sendSpinner"
                    size: 0.075 * tile.screenHeight
                    color: UiUtils.theme.colors.primary
                    thickness: 8
                }
            }
            Component {
                id: ring
                AuCircularProgressIndicator {
                    objectName: "sendRing"
                    size: 0.075 * tile.screenHeight
                    duration: tile.tileModel.estimatedMs
                    color: UiUtils.theme.colors.primary
                }
            }
        }
    }
}
