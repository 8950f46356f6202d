import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Asks once more before the application reset. Confirm leaves the dialog open: the window is
// rebuilt a moment later and takes it away.
Item {
    id: view
    objectName: "resetConfirmView"

    property var dialog
    property SettingsModel settings
    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height

    AuText {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        horizontalAlignment: Text.AlignHCenter
        textStyle: "bodyLarge"
        color: UiUtils.theme.colors.onBackground
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        text: "Confirm & reset Ovra?"
    }

    Row {
        id: buttons
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0.03 * view.screenWidth

        Repeater {
            model: [
                { label: "Cancel", style: 0, name: "cancelButton" },
                { label: "Confirm", style: 1, name: "confirmButton" }
            ]

            FocusButton {
                id: button
                objectName: modelData.name
                width: (buttons.width - buttons.spacing) / 2
                height: 0.075 * view.screenHeight
                accessibleName: modelData.label
                onTapped: {
                    if (modelData.style === 0) {
                        if (view.dialog)
                            view.dialog.done(false)
                    } else if (view.settings) {
                        view.settings.reset()
                    }
                }

                Rectangle {
                    width: button.width
                    height: button.height
                    radius: 14
                    color: modelData.style === 1 ? UiUtils.theme.colors.error
                                                 : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

                    AuText {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 8)
                        textStyle: "bodyLarge"
                        lineHeight: 1
                        color: modelData.style === 1 ? UiUtils.theme.colors.onError
                                                     : UiUtils.theme.colors.onBackground
                        text: modelData.label
                    }
                }
            }
        }
    }
}
