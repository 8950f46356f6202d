import QtQuick

// Text in one of the theme's text styles: displayLarge, displayMedium, titleMedium, bodyLarge,
// bodyMedium, labelLarge. One line with an ellipsis unless maximumLineCount/wrapMode say otherwise.
Text {
    property string textStyle: "bodyMedium"
    readonly property var styleSpec: UiUtils.theme.text[textStyle] || UiUtils.theme.text.bodyMedium

    font.family: styleSpec.family
    font.pixelSize: styleSpec.pixelSize
    font.weight: styleSpec.weight
    lineHeight: styleSpec.lineHeight
    color: styleSpec.color
    elide: Text.ElideRight
    maximumLineCount: 1

    // Read out as what it says, whatever the style.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
