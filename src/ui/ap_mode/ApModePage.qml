import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Shown instead of the home screen while the device has mobile data only (or when chosen from
// the no-connection page): the logo, then the nearby-devices header with its spinner.
Rectangle {
    id: page
    objectName: "apModePage"

    readonly property real screenWidth: Window.width > 0 ? Window.width : width
    readonly property real screenHeight: Window.height > 0 ? Window.height : height

    color: UiUtils.theme.colors.background

    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            width: parent.width

            Item { width: 1; height: 0.05 * page.screenHeight }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.065 * page.screenHeight
                height: width
                Accessible.role: Accessible.Graphic
                Accessible.name: "Ovra"
                TintedSvg {
                    anchors.fill: parent
                    source: Gui.appLogo
                    color: UiUtils.theme.colors.primary
                }
            }
            Item { width: 1; height: 58 }

            ApModeDiscover {
                width: parent.width
                screenWidth: page.screenWidth
            }
        }
    }
}
