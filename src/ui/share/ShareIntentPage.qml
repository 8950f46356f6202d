import QtQuick
import QtQuick.Dialogs
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The page of content shared into the application: the shared files (and a tile to add more)
// or the shared text, discovery, and one send button per device found. It discovers and sends
// only; it receives nothing.
Rectangle {
    id: page
    objectName: "shareIntentPage"

    // What was shared: file paths, or else a text.
    property var files: []
    property string text: ""
    property bool hasText: false
    // Off where a still picture is taken: no discovery then.
    property bool live: true

    readonly property ShareModel share: Gui.createShare(page)
    readonly property real screenWidth: width
    readonly property real screenHeight: height
    readonly property bool landscape: width > height
    readonly property real margin: 0.085 * screenWidth

    color: UiUtils.theme.colors.background

    Component.onCompleted: {
        Qt.callLater(() => page.share.processIntent(page.files, page.text, page.hasText))
        if (live)
            Qt.callLater(() => page.share.initFunc())
    }

    Connections {
        target: page.share
        function onPickerWanted() { fileDialog.open() }
    }
    FileDialog {
        id: fileDialog
        title: "Select files"
        fileMode: FileDialog.OpenFiles
        onAccepted: page.share.addPicked(selectedFiles)
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        anchors.leftMargin: page.margin
        anchors.rightMargin: page.margin
        contentHeight: column.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            objectName: "shareColumn"
            width: scroll.width

            Item { width: 1; height: 0.05 * page.screenHeight }
            TintedSvg {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.065 * page.screenHeight
                height: width
                source: Gui.appLogo
                color: UiUtils.theme.colors.primary
            }
            Item { width: 1; height: 14 }
            DiscoveryIndicator {
                width: parent.width
                home: page.share
                screenWidth: page.screenWidth
            }

            AuText {
                objectName: "shareTitle"
                width: parent.width
                textStyle: "displayMedium"
                text: page.share.title
                Accessible.role: Accessible.StaticText
                Accessible.name: text.trim()
            }
            Item { width: 1; height: 14 }

            ShareTextBox {
                visible: page.share.textShared
                width: parent.width
                height: 0.22 * page.screenHeight
                text: page.share.text
                screenWidth: page.screenWidth
            }

            Grid {
                id: grid
                objectName: "sharedFiles"
                visible: !page.share.textShared
                readonly property real tileWidth: (width - (columns - 1) * spacing) / columns
                width: parent.width
                columns: page.landscape ? 4 : 2
                spacing: 22
                Repeater {
                    // Keyed by the number of files: a new count builds the tiles again.
                    model: page.share.fileCount
                    ShareFileTile {
                        entry: page.share.files[index] || ({})
                        width: grid.tileWidth
                        height: width / (page.landscape ? 3 : 2)
                    }
                }
                AddFileTile {
                    width: grid.tileWidth
                    height: width / (page.landscape ? 3 : 2)
                    screenHeight: page.screenHeight
                    onActivated: page.share.pickFiles()
                }
            }

            Item { width: 1; height: 36 }
            Rectangle { width: parent.width; height: 1; color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.10) }
            Item { width: 1; height: 36 }

            Repeater {
                // Keyed by the number of devices: a new count builds every tile again.
                model: page.share.deviceCount
                ShareDeviceTile {
                    width: column.width
                    share: page.share
                    device: page.share.devices[index] || ({})
                    screenHeight: page.screenHeight
                }
            }
        }
    }
}
