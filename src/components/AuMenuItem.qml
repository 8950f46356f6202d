import QtQuick
import QtQuick.Controls.Basic

// One entry of an AuMenu: the label in the body-medium style, a rounded highlight under the
// pointer or the keyboard, dimmed while disabled.
MenuItem {
    id: item

    implicitHeight: 36
    leftPadding: 14
    rightPadding: 14

    contentItem: AuText {
        textStyle: "bodyMedium"
        text: item.text
        lineHeight: 1
        verticalAlignment: Text.AlignVCenter
        opacity: item.enabled ? 1 : 0.4
    }

    background: Rectangle {
        implicitWidth: 128
        radius: 10
        color: item.highlighted ? UiUtils.alpha(UiUtils.theme.colors.primary, 0.15) : "transparent"
    }
}
