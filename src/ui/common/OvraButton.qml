import QtQuick
import Ovra.Components

// A rounded button wrapped in a bouncer: filled (primary with on-primary text) or neutral
// (on-background at `neutralAlpha` with on-background text), with an optional leading glyph.
AuBouncer {
    id: button

    property string text
    property bool filled: true
    property real neutralAlpha: 0.05
    property real radius: 14
    property string textStyle: "bodyLarge"
    property string glyph: ""
    property real glyphSize: 14
    property real sidePadding: 14
    property string glyphStyle: "solid"
    // Between the glyph and the label.
    property real gap: 8
    Accessible.role: Accessible.Button
    accessibleName: text
    focusRadius: radius
    readonly property color labelColor: filled ? UiUtils.theme.colors.onPrimary
                                               : UiUtils.theme.colors.onBackground

    Rectangle {
        width: button.width
        height: button.height
        radius: button.radius
        color: button.filled ? UiUtils.theme.colors.primary
                             : UiUtils.alpha(UiUtils.theme.colors.onBackground, button.neutralAlpha)

        Row {
            anchors.centerIn: parent
            spacing: button.gap

            AuGlyph {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.glyph !== ""
                glyph: button.glyph
                glyphStyle: button.glyphStyle
                size: button.glyphSize
                color: button.labelColor
            }

            AuText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: button.textStyle
                text: button.text
                color: button.labelColor
                // One line: no extra leading that would push the label off centre.
                lineHeight: 1
                width: Math.min(implicitWidth, Math.max(0, button.width - 2 * button.sidePadding
                                                        - (button.glyph !== "" ? button.glyphSize + button.gap : 0)))
            }
        }
    }
}
