import QtQuick
import Ovra.Components
import Ovra.Ui

// The round button at the right end of an action row: on-background at 10 % behind a glyph.
FocusButton {
    id: button

    property string glyph
    property string glyphStyle: "solid"
    property real glyphSize: 14

    width: 36
    height: 36
    focusRadius: 18

    Rectangle {
        width: button.width
        height: button.height
        radius: width / 2
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

        AuGlyph {
            anchors.centerIn: parent
            glyph: button.glyph
            glyphStyle: button.glyphStyle
            size: button.glyphSize
            color: UiUtils.theme.colors.onBackground
        }
    }
}
