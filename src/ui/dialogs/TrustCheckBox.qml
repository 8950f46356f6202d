import QtQuick
import Ovra.Components

// A square check box: 2-pixel on-background border, primary fill with an on-primary tick when
// checked. A tap (or Space/Enter, or assistive technology's toggle) reports the value it would
// become.
Item {
    id: box

    property bool checked: false
    signal toggled(bool value)

    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: "Trust device next time"
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: true
    Accessible.onPressAction: if (box.enabled) box.toggled(!box.checked)
    Accessible.onToggleAction: if (box.enabled) box.toggled(!box.checked)

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            box.toggled(!box.checked)
    }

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

    // Drawn only while the keyboard focus is here.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: box.activeFocus
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: UiUtils.theme.colors.primary
    }

    TapHandler {
        onTapped: box.toggled(!box.checked)
    }
}
