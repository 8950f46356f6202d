import QtQuick
import QtTest
import Ovra.Components

TestCase {
    name: "FileIcon"

    function test_table_data() {
        const rows = []
        const add = (exts, glyph, style) => exts.forEach(e => rows.push({ tag: e || "(empty)", ext: e, glyph: glyph, style: style }))
        add(["jpg", "png", "jpeg", "bmp", "tiff", "heic"], "\uf03e", "regular")
        add(["mp4", "mov", "mkv", "avi"], "\uf03d", "solid")
        add(["mp3", "ogg", "flac", "wav", "alac", "wma", "aiff"], "\uf001", "solid")
        add(["pdf"], "\uf1c1", "regular")
        add(["docx"], "\uf1c2", "regular")
        add(["pptx"], "\uf1c4", "regular")
        add(["xlsx"], "\uf1c3", "regular")
        // Exact, case-sensitive match: anything else is the generic file.
        add(["JPG", "Pdf", "doc", "zip", "", ".pdf", "pdf "], "\uf15c", "regular")
        return rows
    }
    function test_table(data) {
        const icon = Au.getFileIcon(data.ext)
        compare(icon.glyph.codePointAt(0).toString(16), data.glyph.codePointAt(0).toString(16))
        compare(icon.style, data.style)
    }
}
