import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The top of the settings screen: back, the logo, the title, the review button on phones and
// a divider.
Column {
    id: header

    property SettingsModel model
    property bool landscape: false

    signal back()

    spacing: 16

    FocusButton {
        objectName: "backButton"
        width: 36
        height: 36
        focusRadius: header.landscape ? 8 : 14
        accessibleName: "Back"
        onTapped: header.back()

        Rectangle {
            width: 36
            height: 36
            radius: header.landscape ? 8 : 14
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)

            AuGlyph {
                anchors.centerIn: parent
                glyph: "\uf060" // arrow-left
                size: 14
                color: UiUtils.theme.colors.onBackground
            }
        }
    }

    Item {
        width: 148
        height: 148
        Accessible.ignored: true

        TintedSvg {
            anchors.fill: parent
            visible: header.model.logo.toString() !== ""
            source: header.model.logo
            color: UiUtils.theme.colors.primary
        }

        AuGlyph {
            anchors.centerIn: parent
            visible: header.model.logo.toString() === ""
            glyph: "\uf1d8" // paper-plane
            size: 110
            color: UiUtils.theme.colors.primary
        }
    }

    AuText {
        width: header.width
        textStyle: "displayMedium"
        text: "Ovra Settings"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    FocusButton {
        objectName: "rateButton"
        visible: header.model.mobile
        width: 142
        height: 36
        focusRadius: 8
        accessibleName: "Rate Ovra"
        onTapped: header.model.requestReview()

        Rectangle {
            width: 142
            height: 36
            radius: 8
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)

            Row {
                anchors.centerIn: parent
                spacing: 8
                AuGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf005" // star
                    size: 14
                    color: UiUtils.theme.colors.onBackground
                }
                AuText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: "bodyLarge"
                    text: "Rate Ovra"
                }
            }
        }
    }

    Rectangle {
        width: header.width
        height: 1
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)
    }
}
