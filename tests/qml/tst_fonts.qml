import QtQuick
import QtTest
import Ovra.Components

// The bundled typefaces load, and every glyph the kit draws is in the Font Awesome cut it is
// drawn with (a missing glyph would show as a box).
TestCase {
    name: "BundledFonts"

    function test_families_loaded() {
        for (const family of ["Work Sans", "Apfel Grotezk", UiUtils.glyphFamily, UiUtils.brandGlyphFamily])
            verify(fontProbe.hasFamily(family), family + " is not loaded: " + bundledFamilies)
    }

    function glyphs() {
        const list = Au.toastKinds.map(k => ({ tag: "toast " + k.glyph.charCodeAt(0).toString(16),
                                                glyph: k.glyph, style: k.glyphStyle }))
        for (const ext of ["jpg", "mp4", "mp3", "pdf", "docx", "pptx", "xlsx", "zip"]) {
            const icon = Au.getFileIcon(ext)
            list.push({ tag: "file " + ext, glyph: icon.glyph, style: icon.style })
        }
        return list
    }

    function test_kit_glyphs_present_data() { return glyphs() }
    function test_kit_glyphs_present(data) {
        const weight = data.style === "solid" ? Font.Black : Font.Normal
        verify(fontProbe.hasGlyph(UiUtils.glyphFamily, weight, data.glyph.codePointAt(0)),
               "glyph missing in " + data.style)
    }

    function test_styles_resolve_to_their_cut() {
        compare(fontProbe.resolvedStyle(UiUtils.glyphFamily, Font.Black), "Solid")
        compare(fontProbe.resolvedStyle(UiUtils.glyphFamily, Font.Normal), "Regular")
    }

    function test_brands_present() {
        // github, instagram, x-twitter: the footer's profile links
        for (const cp of [0xf09b, 0xf16d, 0xe61b])
            verify(fontProbe.hasGlyph(UiUtils.brandGlyphFamily, Font.Normal, cp), cp.toString(16))
    }

    Component { id: glyphComponent; AuGlyph { glyph: "\uf058" } }

    // Distance-field text drew the circle-check with a doubled check in live (GPU-rendered)
    // windows: glyphs must use the font rasteriser, which offscreen tests cannot show by pixels.
    function test_glyphs_use_the_font_rasteriser() {
        const glyph = createTemporaryObject(glyphComponent, this)
        compare(glyph.renderType, Text.NativeRendering)
    }
}
