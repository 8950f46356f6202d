import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Every file this device received, newest first: its kind, size and time, or that it is gone.
// A tap opens a file that is still there. The list makes only the rows in view, so a long
// history opens at once.
Rectangle {
    id: page
    objectName: "transferHistoryPage"

    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height
    readonly property real sideMargin: 0.085 * screenWidth
    readonly property TransferHistoryModel history: Gui.createTransferHistory(page)
    readonly property bool onIos: Gui.platformName === "iOS"
    property bool showPaths: false

    signal closed()

    color: UiUtils.theme.colors.background
    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Transfer History"

    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: close()
    Keys.onBackPressed: close()

    function close() {
        if (page.StackView.view && page.StackView.view.currentItem === page)
            page.StackView.view.pop()
        page.closed()
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        anchors.rightMargin: page.sideMargin
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        model: page.history
        spacing: 36
        reuseItems: false
        keyNavigationEnabled: false
        activeFocusOnTab: false

        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: Column {
            width: list.width

            Item { width: 1; height: 0.02 * page.screenHeight }

            FocusButton {
                objectName: "backButton"
                width: 0.045 * page.screenHeight
                height: width
                accessibleName: "Back"
                onTapped: page.close()

                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: 14
                    color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

                    AuGlyph {
                        anchors.centerIn: parent
                        glyph: "\uf060" // arrow-left
                        size: 14
                        color: UiUtils.theme.colors.onBackground
                    }
                }
            }

            Item { width: 1; height: 0.085 * page.screenHeight }

            Row {
                spacing: 22
                AuGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf1da" // clock-rotate-left
                    size: 22
                    color: UiUtils.theme.colors.onBackground
                }
                AuText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, list.width - 44)
                    textStyle: "displayMedium"
                    text: "Transfer History"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Item { width: 1; height: 36 }

            FocusButton {
                id: pathsToggle
                objectName: "pathsToggle"
                visible: !page.onIos
                width: toggleLabel.implicitWidth + 36
                height: 36
                accessibleName: toggleLabel.text
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: page.showPaths
                Accessible.onToggleAction: page.showPaths = !page.showPaths
                onTapped: page.showPaths = !page.showPaths

                Rectangle {
                    width: pathsToggle.width
                    height: 36
                    radius: 14
                    color: "transparent"
                    border.width: 3
                    border.color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)

                    AuText {
                        id: toggleLabel
                        objectName: "pathsToggleText"
                        anchors.centerIn: parent
                        textStyle: "bodyLarge"
                        lineHeight: 1
                        text: (page.showPaths ? "Hide" : "Show") + " file paths"
                    }
                }
            }

            Item { width: 1; height: 36; visible: !page.onIos }

            Rectangle {
                width: list.width
                height: 1
                color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)
            }

            Item { width: 1; height: 36 }

            AuSpinner {
                objectName: "spinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.history.loading
                size: 22
                thickness: 22
                color: UiUtils.theme.colors.onBackground
            }
        }

        delegate: TransferHistoryItem {
            width: list.width
            screenWidth: page.screenWidth
            showPaths: page.showPaths
            onOpenRequested: page.history.open(index)
            Component.onCompleted: page.history.inspect(index)
        }
    }
}
