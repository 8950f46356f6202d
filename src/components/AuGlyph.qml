import QtQuick

// A Font Awesome glyph by code point: AuGlyph { glyph: "\uf1c1"; glyphStyle: "regular" }.
// `icon` takes the {glyph, style} objects that Au.getFileIcon returns.
Text {
    id: root
    property string glyph
    property string glyphStyle: "solid" // "solid" | "regular" | "brands"
    property var icon: null
    property real size: 14

    readonly property string effectiveStyle: icon ? icon.style : glyphStyle

    text: icon ? icon.glyph : glyph
    color: UiUtils.theme.colors.onBackground
    font.family: effectiveStyle === "brands" ? UiUtils.brandGlyphFamily : UiUtils.glyphFamily
    font.weight: effectiveStyle === "solid" ? Font.Black : Font.Normal
    font.pixelSize: Math.max(1, size)
    // A glyph is a private-use code point that would be read out as gibberish: decorative unless
    // it is given a name.
    property string accessibleName: ""
    Accessible.role: Accessible.Graphic
    Accessible.name: accessibleName
    Accessible.ignored: accessibleName === ""

    // Qt Quick's default distance-field text draws Font Awesome's overlapping contours twice on
    // a GPU-rendered window (the circle-check showed a doubled check); the rasteriser draws
    // them as the font means them. Offscreen renders natively anyway, so only live windows showed it.
    renderType: Text.NativeRendering

    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
