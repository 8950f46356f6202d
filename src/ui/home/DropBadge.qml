import QtQuick
import Ovra.Components

// Shown while files are dragged over the window: a turning rounded square that settles.
Item {
    id: badge
    property real screenHeight
    property real animation: 0
    property real rAnimation: 0

    objectName: "dropBadge"
    Component.onCompleted: { animation = 1; rAnimation = Math.PI }
    Behavior on animation { NumberAnimation { duration: 800; easing: AuCurves.criticallyDamped } }
    Behavior on rAnimation { NumberAnimation { duration: 1500; easing: AuCurves.criticallyDamped } }

    Item {
        anchors.centerIn: parent
        width: 0.33 * badge.screenHeight
        height: width
        scale: badge.animation

        Rectangle {
            anchors.fill: parent
            radius: 22
            color: UiUtils.theme.colors.primary
            rotation: (Math.PI / 4 + badge.rAnimation) * 180 / Math.PI
        }
        Column {
            anchors.centerIn: parent
            spacing: 0.03 * badge.screenHeight
            AuGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: "\uf49e"
                size: 0.05 * badge.screenHeight
                color: UiUtils.theme.colors.onPrimary
            }
            AuText {
                anchors.horizontalCenter: parent.horizontalCenter
                textStyle: "bodyMedium"
                color: UiUtils.theme.colors.onPrimary
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 2
                text: "Drag & drop!"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
