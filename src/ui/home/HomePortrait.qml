import QtQuick
import QtQuick.Layouts
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The portrait home layout: a scrolling column of the identity, the QR panel, the device tiles,
// discovery, the two buttons and the storage note, with the receiving panel sliding in at the
// top and the attached-files panel at the bottom.
Item {
    id: portrait

    required property var page
    required property var home
    readonly property real screenWidth: page.width
    readonly property real screenHeight: page.height
    readonly property real margin: 0.085 * screenWidth

    Flickable {
        id: scroll
        // Full width, the content inset: the send button's progress ring reaches past the column's
        // edge into the margin, and the clip would cut it off there.
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: portrait.margin
            width: scroll.width - 2 * portrait.margin

            Item { width: 1; height: 0.02 * portrait.screenHeight }
            Item {
                width: parent.width
                height: settingsButton.height
                TopButton {
                    objectName: "qrButton"
                    visible: Gui.isPhone
                    name: "Scan a QR code"
                    glyph: "\uf029"
                    glyphSize: 0.015 * portrait.screenHeight
                    width: 0.045 * portrait.screenHeight
                    height: width
                    onActivated: portrait.page.openScanner()
                }
                TopButton {
                    id: settingsButton
                    objectName: "settingsButton"
                    anchors.right: parent.right
                    name: "Settings"
                    glyph: "\uf013"
                    glyphSize: 0.015 * portrait.screenHeight
                    width: 0.045 * portrait.screenHeight
                    height: width
                    onActivated: portrait.page.openSettings()
                }
            }
            Item { width: 1; height: 0.03 * portrait.screenHeight }

            AuText {
                textStyle: "bodyLarge"
                text: "visible as"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { width: 1; height: 4 }
            AuText {
                objectName: "deviceName"
                width: parent.width
                textStyle: "displayMedium"
                text: portrait.home.deviceName
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: "Visible as " + text
            }
            Item { width: 1; height: 14 }
            TlsBadge {}
            Item { width: 1; height: 8 }
            Rectangle { width: parent.width; height: 1; color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.10) }
            Item { width: 1; height: 36 }

            QrPanel {
                anchors.horizontalCenter: parent.horizontalCenter
                home: portrait.home
                screenHeight: portrait.screenHeight
                screenWidth: portrait.screenWidth
            }

            Item { width: 1; height: 22 }
            Rectangle { width: parent.width; height: 1; color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.10) }
            Item { width: 1; height: 36 }

            DeviceList {
                width: parent.width
                page: portrait.page
                home: portrait.home
                screenHeight: portrait.screenHeight
                screenWidth: portrait.screenWidth
            }

            DiscoveryIndicator {
                width: parent.width
                home: portrait.home
                screenWidth: portrait.screenWidth
            }

            RowLayout {
                width: parent.width
                spacing: 14
                HomeButton {
                    objectName: "rebirthButton"
                    name: "Facing any issues?"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 48
                    borderWidth: 3
                    borderColor: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
                    onActivated: portrait.home.rebirth()
                    AuText {
                        anchors.centerIn: parent
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        width: Math.min(implicitWidth, parent.width - 16)
                        textStyle: "bodyMedium"
                        text: "Facing any issues?"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                HomeButton {
                    objectName: "groupButton"
                    name: "Send to Group"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 48
                    fill: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
                    onActivated: portrait.page.showGroupSelector()
                    Row {
                        anchors.centerIn: parent
                        spacing: 14
                        AuGlyph { glyph: "\uf0c0"; size: 12; anchors.verticalCenter: parent.verticalCenter }
                        AuText {
                            textStyle: "bodyMedium"
                            text: "Send to Group"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
            Item { width: 1; height: 0.05 * portrait.screenHeight }
            StorageNote {
                width: parent.width
                home: portrait.home
            }
            Item { width: 1; height: 0.05 * portrait.screenHeight + 0.07 * portrait.screenHeight }
        }
    }

    ReceivingPanel {
        id: receiving
        home: portrait.home
        property real v: home.receiving ? 1 : 0
        Behavior on v { NumberAnimation { duration: 1500; easing: AuCurves.criticallyDamped } }
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0.02 * portrait.screenHeight - (1 - v) * 250
    }

    AttachedFilesPanel {
        id: attached
        home: portrait.home
        screenHeight: portrait.screenHeight
        screenWidth: portrait.screenWidth
        property real v: home.fileCount > 0 ? 1 : 0
        Behavior on v { NumberAnimation { duration: 1500; easing: AuCurves.criticallyDamped } }
        anchors.horizontalCenter: parent.horizontalCenter
        y: portrait.height - height + (1 - v) * 100
        opacity: v > 0.01 ? 1 : 0
    }
}
