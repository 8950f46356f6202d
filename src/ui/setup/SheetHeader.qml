import QtQuick
import Ovra.Components

// The head of the onboarding sheets: a large primary glyph, a title, a dimmed line and a
// divider, 14 apart.
Column {
    id: header

    property string glyph
    property string title
    property string subtitle

    spacing: 14

    AuGlyph {
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: header.glyph
        size: 58
        color: UiUtils.theme.colors.primary
    }

    AuText {
        width: parent.width
        textStyle: "displayMedium"
        text: header.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
    }

    AuText {
        width: parent.width
        textStyle: "bodyMedium"
        text: header.subtitle
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.5)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 3
    }

    Rectangle {
        width: parent.width
        height: 1
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
    }
}
