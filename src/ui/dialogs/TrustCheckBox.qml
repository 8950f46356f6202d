import QtQuick
import Ovra.Components

// A square check box: 2-pixel on-background border, primary fill with an on-primary tick when
// checked. A tap reports the value it would become.
Item {
    id: box

    property bool checked: false
    signal toggled(bool value)

    implicitWidth: 18
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: box.checked ? UiUtils.theme.colors.primary : "transparent"
        border.width: box.checked ? 0 : 2
        border.color: UiUtils.theme.colors.onBackground

        AuGlyph {
            anchors.centerIn: parent
            visible: box.checked
            glyph: "\uf00c" // check
            size: 11
            color: UiUtils.theme.colors.onPrimary
        }
    }

    TapHandler {
        onTapped: box.toggled(!box.checked)
    }
}
