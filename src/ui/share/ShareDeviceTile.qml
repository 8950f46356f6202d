import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// One discovered device on the share page: its platform and name, and the send button with a
// thin progress circle while files go out (filling over the estimated time when there is one).
// Drawn at once, without an entry animation; only the button takes taps.
Item {
    id: tile

    property var device: ({})
    property var share
    property real screenHeight

    readonly property ShareTileModel tileModel: share.createTile(tile)

    objectName: "shareDeviceTile"
    implicitHeight: row.height + 0.05 * screenHeight
    Binding { target: tile.tileModel; property: "device"; value: tile.device }

    Connections {
        target: tile.tileModel
        function onToast(text, kind) { Au.showAuToast(tile, text, kind) }
    }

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
                width: parent.width
                textStyle: "bodyLarge"
                text: tile.device.platform || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AuText {
                objectName: "shareDeviceName"
                width: parent.width
                textStyle: "displayMedium"
                text: tile.device.name || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        HomeButton {
            id: sendButton
            objectName: "shareSendButton"
            name: "Send to " + (tile.device.name || "")
            readonly property real side: 0.045 * tile.screenHeight
            width: side
            height: side
            radius: side / 2
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            Accessible.role: Accessible.Button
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
                sourceComponent: ThinProgressCircle {
                    objectName: "shareSendProgress"
                    size: sendButton.side
                    durationMs: tile.tileModel.estimatedMs
                    color: UiUtils.theme.colors.primary
                }
            }
        }
    }
}
