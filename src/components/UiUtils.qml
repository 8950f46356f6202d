pragma Singleton
import QtQuick
import Ovra.Components.Native

// The two built-in themes, the active theme and the system-bar set-up.
// A theme is a plain object: {brightness, isDark, colors: {...}, text: {...}}; components read
// UiUtils.theme, so replacing it restyles everything at once.
QtObject {
    id: ui

    readonly property string textFamily: "Work Sans"
    readonly property string displayFamily: "Apfel Grotezk"
    readonly property string glyphFamily: "Font Awesome 6 Free"
    readonly property string brandGlyphFamily: "Font Awesome 6 Brands"

    readonly property var light: t(false)
    readonly property var dark: t(true)

    // The theme in use; the application shell picks light or dark (or a system-derived scheme).
    property var theme: light

    function t(isDark) {
        const c = {
            primary: "#3ECD7A",
            onPrimary: "#111111",
            secondary: "#7E00DB",
            onSecondary: isDark ? "#111111" : "#FAFAFA",
            error: "#FA474A",
            onError: "#FAFAFA",
            background: isDark ? "#111111" : "#FAFAFA",
            onBackground: isDark ? "#FAFAFA" : "#111111",
            surface: isDark ? "#1C1C1C" : "#EEEEEE",
            onSurface: isDark ? "#FAFAFA" : "#111111",
            primaryVariant: isDark ? "#78FFAA" : "#009B4D",
            secondaryVariant: isDark ? "#B549FF" : "#4500A8",
            splash: "#3ECD7A"
        }
        return {
            brightness: isDark ? "dark" : "light",
            isDark: isDark,
            colors: c,
            text: textTheme(isDark ? "#FAFAFA" : "#111111")
        }
    }

    function textTheme(color) {
        function style(family, size, weight, lineHeight, styleColor) {
            return { family: family, pixelSize: size, weight: weight, lineHeight: lineHeight,
                     color: styleColor }
        }
        return {
            displayLarge: style(displayFamily, 36, Font.Bold, 1.0, color),
            displayMedium: style(displayFamily, 22, Font.Bold, 1.0, color),
            titleMedium: style(textFamily, 14, Font.Normal, 1.3, color),
            bodyLarge: style(textFamily, 14, Font.Normal, 1.3, color),
            bodyMedium: style(textFamily, 12, Font.Normal, 1.3, color),
            labelLarge: style(textFamily, 14, Font.Normal, 1.0, "#FAFAFA")
        }
    }

    // `base` with its colour roles replaced by those given in `scheme` (a system-derived scheme).
    function withScheme(base, scheme) {
        const colors = Object.assign({}, base.colors, scheme)
        return Object.assign({}, base, { colors: colors })
    }

    // True when the scheme is one of the built-in ones rather than a system-derived one.
    function isBuiltInScheme(theme) {
        const bg = theme.colors.background
        return Qt.colorEqual(bg, "#FAFAFA") || Qt.colorEqual(bg, "#111111")
    }

    // `c` (a colour or colour text) with its alpha replaced by `a`.
    function alpha(c, a) {
        const col = Qt.lighter(c, 1.0)
        return Qt.rgba(col.r, col.g, col.b, a)
    }

    // System bars exist on phones only; on desktops both calls do nothing.
    function setNavStatus() { AuSystem.setNavStatus() }
    function setNavTransparent() { AuSystem.setNavTransparent() }
}
