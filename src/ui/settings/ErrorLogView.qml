import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The error log, newest entry first, with a clear button that asks once more before it clears
// the log and closes.
Item {
    id: view
    objectName: "errorLogView"

    property var dialog
    readonly property ErrorLogModel log: Gui.createErrorLog(view)
    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height

    Rectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: clearButton.top
        anchors.bottomMargin: 0.02 * view.screenHeight
        radius: 14
        color: UiUtils.theme.colors.background

        ScrollView {
            id: scroller
            anchors.fill: parent
            anchors.margins: 0.03 * view.screenWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            AuText {
                objectName: "logText"
                width: scroller.availableWidth
                textStyle: "bodyLarge"
                color: UiUtils.theme.colors.onBackground
                text: view.log.text
                wrapMode: Text.Wrap
                maximumLineCount: 1000000
                elide: Text.ElideNone
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    FocusButton {
        id: clearButton
        objectName: "clearButton"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 0.22 * view.screenWidth
        height: 0.05 * view.screenHeight
        accessibleName: view.log.clearLabel
        onTapped: {
            if (view.log.clearTapped() && view.dialog)
                view.dialog.done(true)
        }

        Rectangle {
            width: clearButton.width
            height: clearButton.height
            radius: 14
            color: UiUtils.theme.colors.onBackground

            AuText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 8)
                textStyle: "bodyLarge"
                color: UiUtils.theme.colors.background
                lineHeight: 1
                text: view.log.clearLabel
            }
        }
    }
}
