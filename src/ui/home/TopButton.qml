import QtQuick
import Ovra.Components

// A square glyph button of the home screen's top bar and side column.
HomeButton {
    id: button
    property string glyph
    property real glyphSize: 14
    property bool outlined: false

    radius: outlined ? 8 : 14
    fill: outlined ? "transparent" : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
    borderColor: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.10)
    borderWidth: outlined ? 3 : 0

    AuGlyph {
        anchors.centerIn: parent
        glyph: button.glyph
        size: button.glyphSize
    }
}
