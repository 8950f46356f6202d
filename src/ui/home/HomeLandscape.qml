import QtQuick
import Ovra.Components
import Ovra.Ui

// The landscape home layout: three columns 1 : 3 : 1, the settings button on the left, the
// home content in the middle, and the receive button with its card on the right.
Row {
    id: landscape

    required property var page
    required property var home
    readonly property real screenWidth: page.width
    readonly property real screenHeight: page.height
    readonly property real unit: width / 5
    // How far a busy send button's ring reaches past the button (ring 0.075 H, button 0.045 H).
    readonly property real ringOverhang: 0.015 * screenHeight

    // Column one: the settings button.
    Item {
        width: landscape.unit
        height: landscape.height
        TopButton {
            objectName: "settingsButton"
            x: 0.03 * landscape.screenHeight
            y: 0.03 * landscape.screenHeight
            width: 36
            height: 36
            radius: 8
            name: "Settings"
            glyph: "\uf013"
            glyphSize: 0.015 * landscape.screenHeight
            onActivated: landscape.page.openSettings()
        }
    }

    // Column two: the home content.
    Item {
        width: 3 * landscape.unit
        height: landscape.height
        Flickable {
            id: middle
            // Wider than the column by the send button's ring overhang on each side, the content
            // inset by as much, so the clip does not cut the ring off.
            x: -landscape.ringOverhang
            width: parent.width + 2 * landscape.ringOverhang
            height: landscape.height
            contentHeight: column.height
            clip: true

            Column {
                id: column
                x: landscape.ringOverhang
                width: middle.width - 2 * landscape.ringOverhang

                Item { width: 1; height: 0.03 * landscape.screenHeight }
                Item {
                    width: parent.width
                    height: 36
                    Rectangle {
                        objectName: "attachedPill"
                        visible: landscape.home.fileCount > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 0.15 * landscape.screenWidth
                        height: 36
                        radius: 8
                        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 0.02 * landscape.screenWidth
                            anchors.rightMargin: 0.02 * landscape.screenWidth
                            spacing: 0.02 * landscape.screenWidth
                            AuText {
                                objectName: "attachedCount"
                                width: parent.width - clear.width - parent.spacing
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignHCenter
                                textStyle: "bodyMedium"
                                text: landscape.home.fileCount + " files attached"
                                elide: Text.ElideRight
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            HomeButton {
                                id: clear
                                objectName: "clearFilesButton"
                                name: "Clear attached files"
                                anchors.verticalCenter: parent.verticalCenter
                                width: xmark.width
                                height: xmark.height
                                radius: 2
                                onActivated: landscape.home.clearFiles()
                                AuGlyph { id: xmark; glyph: "\uf00d"; size: 0.015 * landscape.screenHeight }
                            }
                        }
                    }
                }
                Item { width: 1; height: 0.045 * landscape.screenHeight }
                QrPanel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    home: landscape.home
                    screenHeight: landscape.screenHeight
                    screenWidth: landscape.screenWidth
                    compact: true
                    factor: 1.3
                }
                Item { width: 1; height: 22 }
                AuText {
                    objectName: "visibleAs"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: "bodyLarge"
                    elide: Text.ElideRight
                    text: "Visible as \"" + landscape.home.deviceName + "\""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { width: 1; height: 22 }
                TlsBadge { centred: true; anchors.horizontalCenter: parent.horizontalCenter }
                Item { width: 1; height: 22 }
                Rectangle { width: parent.width; height: 1; color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.10) }
                Item { width: 1; height: 22 }
                DeviceList {
                    width: parent.width
                    page: landscape.page
                    home: landscape.home
                    screenHeight: landscape.screenHeight
                    screenWidth: landscape.screenWidth
                }
                DiscoveryIndicator {
                    width: parent.width
                    home: landscape.home
                    screenWidth: landscape.screenWidth
                }
                HomeButton {
                    objectName: "rebirthButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "Facing any issues? Tap to restart Ovra"
                    width: Math.min(270, parent.width)
                    height: 36
                    borderWidth: 3
                    borderColor: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
                    onActivated: landscape.home.rebirth()
                    AuText {
                        anchors.centerIn: parent
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        width: Math.min(implicitWidth, parent.width - 28)
                        textStyle: "bodyMedium"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: "Facing any issues? Tap to restart Ovra"
                    }
                }
                Item { width: 1; height: 0.05 * landscape.screenHeight }
                StorageNote { width: parent.width; home: landscape.home }
                Item { width: 1; height: 0.05 * landscape.screenHeight }
            }
        }
    }

    // Column three: the receive button, the receiving dot and the receive card.
    Item {
        id: third
        width: landscape.unit
        height: landscape.height
        property bool open: false

        Connections {
            target: landscape.home
            function onReceivingChanged() { if (landscape.home.receiving) third.open = true }
        }
        Component.onCompleted: if (landscape.home.receiving) open = true

        // A tap below the card closes it (the button above toggles it on its own).
        TapHandler {
            onTapped: (eventPoint) => {
                if (eventPoint.position.y > card.mapToItem(third, 0, card.height).y)
                    third.open = false
            }
        }

        Column {
            anchors.fill: parent
            anchors.margins: 0.03 * landscape.screenHeight
            spacing: 0

            TopButton {
                objectName: "receiveButton"
                anchors.right: parent.right
                width: 36
                height: 36
                outlined: true
                name: "Receiving"
                glyph: "\uf019"
                glyphSize: 0.015 * landscape.screenHeight
                onActivated: third.open = !third.open
            }
            Item { width: 1; height: 0.01 * landscape.screenHeight }
            Item {
                anchors.right: parent.right
                width: 36
                height: 6
                Rectangle {
                    objectName: "receivingDot"
                    visible: landscape.home.receiving
                    anchors.centerIn: parent
                    width: 6
                    height: 6
                    radius: 3
                    color: UiUtils.theme.colors.primary
                }
            }
            Item { width: 1; height: 0.02 * landscape.screenHeight }
            Rectangle {
                id: card
                objectName: "receiveCard"
                anchors.right: parent.right
                width: 148
                height: cardRow.height + 28
                radius: 8
                color: UiUtils.theme.colors.surface
                property real s: third.open ? 1 : 0
                Behavior on s { NumberAnimation { duration: 500; easing: AuCurves.criticallyDamped } }
                transform: Scale { origin.x: card.width; origin.y: 0; xScale: card.s; yScale: card.s }
                visible: s > 0.001
                Accessible.role: Accessible.StaticText
                Accessible.name: landscape.home.receiving ? "Receiving " + landscape.home.receivingFile : "All done!"
                AuShadow { anchors.fill: parent; shadows: AuElevation.elevation1; radius: 8; z: -1 }

                Row {
                    id: cardRow
                    x: 22
                    y: 14
                    width: parent.width - 44
                    spacing: 14
                    AuGlyph {
                        size: 12
                        glyph: landscape.home.receiving ? "\uf019" : "\uf058"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        width: parent.width - 26
                        spacing: 4
                        AuText {
                            objectName: "receiveCardText"
                            width: parent.width
                            textStyle: "bodyMedium"
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: landscape.home.receiving && landscape.home.receiveProgressShown ? 1 : 2
                            text: landscape.home.receiving ? landscape.home.receivingFile : "All done!"
                        }
                        Rectangle {
                            visible: landscape.home.receiving && landscape.home.receiveProgressShown
                            width: 78
                            height: 4
                            radius: 22
                            color: UiUtils.theme.isDark ? UiUtils.theme.colors.background
                                                        : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
                            Rectangle {
                                height: 4
                                radius: 22
                                color: UiUtils.theme.colors.primary
                                width: 78 * landscape.home.receiveProgress
                            }
                        }
                    }
                }
            }
        }
    }
}
