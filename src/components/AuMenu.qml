import QtQuick
import QtQuick.Controls.Basic

// A context menu in the kit's look instead of the toolkit's stock box: a rounded surface card
// with the shared shadow, items in the body-medium style, a primary-tinted highlight.
// Items are AuMenuItem (or any MenuItem, which then keeps the stock look).
Menu {
    id: menu

    padding: 6
    margins: 8
    implicitWidth: Math.max(140, contentItem.implicitWidth + leftPadding + rightPadding)

    background: Item {
        implicitWidth: 140
        AuShadow {
            anchors.fill: parent
            radius: 14
            shadows: AuElevation.elevation1
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: UiUtils.theme.colors.surface
            border.width: 1
            border.color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}
