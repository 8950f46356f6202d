import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// "Reset Ovra", the deployer's footer line and the four link glyphs.
Column {
    id: footer

    property SettingsModel model

    signal resetRequested()

    spacing: 22

    FocusButton {
        objectName: "resetButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 148
        height: 48
        accessibleName: "Reset Ovra"
        onTapped: footer.resetRequested()

        Rectangle {
            width: 148
            height: 48
            radius: 14
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

            Row {
                anchors.centerIn: parent
                spacing: 8
                AuGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf011" // power-off
                    size: 8
                    color: UiUtils.theme.colors.onBackground
                }
                AuText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: "bodyLarge"
                    text: "Reset Ovra"
                }
            }
        }
    }

    AuText {
        width: footer.width
        horizontalAlignment: Text.AlignHCenter
        visible: text !== ""
        textStyle: "bodyMedium"
        opacity: 0.5
        text: footer.model.footerText
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 22

        Repeater {
            model: [
                { which: "photo", glyph: "\uf16d", style: "brands", name: "Photos" },
                { which: "message", glyph: "\uf099", style: "brands", name: "Messages" },
                { which: "mail", glyph: "\uf0e0", style: "solid", name: "Mail" },
                { which: "code", glyph: "\uf09b", style: "brands", name: "Source code" }
            ]

            FocusButton {
                objectName: "link_" + modelData.which
                width: 28
                height: 28
                focusRadius: 14
                accessibleName: modelData.name
                onTapped: footer.model.openFooterLink(modelData.which)

                AuGlyph {
                    x: (28 - width) / 2
                    y: (28 - height) / 2
                    glyph: modelData.glyph
                    glyphStyle: modelData.style
                    size: 14
                    color: UiUtils.theme.colors.onBackground
                }
            }
        }
    }

    Item { width: 1; height: 8 }
}
