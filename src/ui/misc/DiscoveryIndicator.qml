import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Starts the discovery sweeps and shows how far the current one has come; with continuous
// discovery on it only says so.
Item {
    id: indicator

    required property var home
    property real screenWidth
    readonly property DiscoveryModel model: home.createDiscovery(indicator)

    objectName: "discoveryIndicator"
    implicitWidth: parent ? parent.width : 0
    implicitHeight: model.autoDiscover ? autoText.height + 22 : column.height

    AuText {
        id: autoText
        objectName: "autoDiscoverText"
        visible: indicator.model.autoDiscover
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, indicator.width)
        textStyle: "bodyMedium"
        opacity: 0.5
        elide: Text.ElideRight
        text: "Auto Discover active"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        id: column
        visible: !indicator.model.autoDiscover
        width: parent.width

        Row {
            id: status
            anchors.horizontalCenter: parent.horizontalCenter
            AuText {
                objectName: "discoveryStatus"
                textStyle: "bodyMedium"
                opacity: 0.5
                text: indicator.model.done ? "Done" : "Discovering devices"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                height: 1
                width: indicator.model.done ? 8 : 0
                Behavior on width {
                    enabled: column.visible
                    NumberAnimation { duration: 300; easing: AuCurves.overDamped }
                }
            }
            HomeButton {
                objectName: "retryButton"
                visible: indicator.model.done
                name: "retry"
                width: retryText.width
                height: retryText.height
                onActivated: indicator.model.retry()
                AuText {
                    id: retryText
                    textStyle: "bodyMedium"
                    color: UiUtils.theme.colors.primary
                    text: "retry"
                }
            }
        }
        Item { width: 1; height: 14 }
        Rectangle {
            id: track
            width: 0.33 * indicator.screenWidth
            height: 4
            radius: 2
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Discovery progress"
            Rectangle {
                objectName: "discoveryFill"
                height: 4
                radius: 2
                color: UiUtils.theme.colors.primary
                width: indicator.model.host / 255 * track.width
                // Hidden with continuous discovery: an animation would draw a frame per display
                // refresh for every progress step of every sweep, with nothing to show.
                Behavior on width {
                    enabled: column.visible
                    NumberAnimation { duration: 300; easing: AuCurves.overDamped }
                }
            }
        }
        Item { width: 1; height: 36 }
    }
}
