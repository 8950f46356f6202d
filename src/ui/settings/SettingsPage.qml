import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Every persistent preference of this device, and the way to the history, the error log, the
// resets, the download page and the version. Each switch writes its key the moment it changes.
Rectangle {
    id: page
    objectName: "settingsPage"

    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height
    readonly property bool landscape: screenWidth > screenHeight
    readonly property real sideMargin: landscape ? 0.03 * screenHeight : 0.085 * screenWidth
    readonly property SettingsModel settings: Gui.createSettings(page)

    // Told when the page leaves (its stack pops it as well).
    signal closed()

    color: UiUtils.theme.colors.background
    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Ovra Settings"

    Component.onCompleted: forceActiveFocus()

    Keys.onEscapePressed: close()
    Keys.onBackPressed: close()

    Component { id: historyPage; TransferHistoryPage {} }
    Component { id: errorLog; ErrorLogView {} }
    Component { id: resetConfirm; ResetConfirmView {} }

    function close() {
        if (page.StackView.view && page.StackView.view.currentItem === page)
            page.StackView.view.pop()
        page.closed()
    }

    function toast(text, kind) {
        if (text !== "")
            Au.showAuToast(page, text, kind)
    }

    function openHistory() { return Au.pagePush(page, historyPage) }
    function showErrorLog() { return Au.showAuDialog(page, errorLog, 0.66) }
    function showResetDialog() { return Au.showAuDialog(page, resetConfirm, 0.25, { settings: page.settings }) }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        anchors.rightMargin: page.sideMargin
        contentHeight: column.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Keeps the control that Tab reached in view.
        function reveal(item) {
            let inside = false
            for (let o = item; o && !inside; o = o.parent)
                inside = o === column
            if (!inside)
                return
            const top = item.mapToItem(column, 0, 0).y
            const bottom = top + item.height
            if (top < contentY)
                contentY = Math.max(0, top - 22)
            else if (bottom > contentY + height)
                contentY = Math.max(0, Math.min(contentHeight - height, bottom - height + 22))
        }

        Connections {
            target: list.Window.window
            function onActiveFocusItemChanged() {
                if (list && list.Window.window)
                    list.reveal(list.Window.activeFocusItem)
            }
        }

        Column {
            id: column
            width: list.width
            spacing: 0

            Item { width: 1; height: 0.02 * page.screenHeight }

            SettingsHeader {
                width: column.width
                model: page.settings
                landscape: page.landscape
                onBack: page.close()
            }

            Item { width: 1; height: 36 }

            SettingsSection {
                objectName: "generalSection"
                width: column.width
                screenHeight: page.screenHeight
                title: "General"

                FolderSelectorRow {
                    objectName: "storageRow"
                    visible: page.settings.showStorageFolder
                    model: page.settings
                    screenHeight: page.screenHeight
                    onChosen: folder => page.toast(page.settings.chooseStorage(folder), 3)
                }

                ActionRow {
                    objectName: "historyRow"
                    title: "Transfer history"
                    glyph: "\uf061" // arrow-right
                    glyphSize: 0.015 * page.screenHeight
                    onTriggered: page.openHistory()
                }

                SwitchRow {
                    objectName: "hapticsRow"
                    visible: page.settings.showHaptics
                    title: "Use haptics"
                    value: page.settings.haptics
                    onSwitched: value => page.toast(page.settings.change("VIBRATE", value), 0)
                }

                SwitchRow {
                    objectName: "overwriteRow"
                    visible: page.settings.showOverwrite
                    title: "Overwrite existing files"
                    description: page.settings.overwriteDescription
                    value: page.settings.overwrite
                    onSwitched: value => page.toast(page.settings.change("OVERWRITE", value), 0)
                }
            }

            SettingsSection {
                objectName: "visualSection"
                width: column.width
                screenHeight: page.screenHeight
                title: "Visual"

                SwitchRow {
                    objectName: "receiveProgressRow"
                    title: "Progress on receiving file"
                    description: "May affect performance on slower devices"
                    value: page.settings.receiveProgress
                    onSwitched: value => page.toast(page.settings.change("RECEIVE_PROGRESS", value), 0)
                }

                SwitchRow {
                    objectName: "translucentRow"
                    visible: page.settings.showTranslucentWindow
                    title: "Translucent window"
                    description: "Only on Windows and MacOS. Uses the Mica material on Windows 11."
                    value: page.settings.transparentWindow
                    onSwitched: value => page.toast(page.settings.change("TRANSPARENT_WINDOW", value), 0)
                }

                SwitchRow {
                    objectName: "materialYouRow"
                    visible: page.settings.showMaterialYou
                    title: "Use Material You theme"
                    description: "Only works on Android 12"
                    value: page.settings.useM3
                    onSwitched: value => page.toast(page.settings.change("USE_M3", value), 0)
                }
            }

            SettingsSection {
                objectName: "functionalitySection"
                width: column.width
                screenHeight: page.screenHeight
                title: "Functionality"

                SwitchRow {
                    objectName: "openOnTransferRow"
                    title: "Open on received"
                    description: page.settings.openOnTransferDescription
                    value: page.settings.openOnTransfer
                    onSwitched: value => page.toast(page.settings.change("OPEN_ON_TRANSFER", value), 0)
                }

                SwitchRow {
                    objectName: "autoDiscoverRow"
                    title: "Continuous discovery"
                    description: "Keep discovering devices automatically\n(used as a fallback if mDNS fails)"
                    value: page.settings.autoDiscover
                    onSwitched: value => page.toast(page.settings.change("AUTO_DISCOVER", value), 0)
                }
            }

            SettingsSection {
                objectName: "otherSection"
                width: column.width
                screenHeight: page.screenHeight
                title: "Other"

                ActionRow {
                    objectName: "resetTrustedRow"
                    title: "Reset trusted devices"
                    glyph: "\uf2ea" // rotate-left
                    glyphSize: 0.015 * page.screenHeight
                    onTriggered: page.toast(page.settings.resetTrusted(), 3)
                }

                ActionRow {
                    objectName: "errorLogRow"
                    title: "View error log"
                    glyph: "\uf061" // arrow-right
                    glyphSize: 0.015 * page.screenHeight
                    onTriggered: page.showErrorLog()
                }

                ActionRow {
                    objectName: "installRow"
                    title: "Install Ovra on other devices"
                    description: "Windows, MacOS, Android and iOS"
                    glyph: "\uf0c1" // link
                    glyphSize: 0.015 * page.screenHeight
                    onTriggered: page.settings.openDownloadPage()
                }

                ActionRow {
                    objectName: "shareRow"
                    visible: page.settings.mobile
                    title: "Share Ovra"
                    description: "Bestow upon a friend the gift of Ovra"
                    glyph: "\uf1e0" // share-nodes
                    glyphSize: 0.015 * page.screenHeight
                    onTriggered: page.settings.share()
                }
            }

            SettingsSection {
                objectName: "aboutSection"
                width: column.width
                screenHeight: page.screenHeight
                title: "About"

                ValueRow { objectName: "versionRow"; title: "Version"; value: page.settings.version }
                ValueRow { objectName: "buildRow"; title: "Build number"; value: page.settings.buildNumber }
                ValueRow { objectName: "channelRow"; title: "Channel"; value: page.settings.channel }
            }

            SettingsFooter {
                width: column.width
                model: page.settings
                onResetRequested: page.showResetDialog()
            }

            Item { width: 1; height: 0.02 * page.screenHeight }
        }
    }
}
