import QtQuick
import QtTest
import Ovra.Components

TestCase {
    name: "Themes"

    SignalSpy { id: navStatusSpy; target: AuSystem; signalName: "navStatusRequested" }
    SignalSpy { id: navTransparentSpy; target: AuSystem; signalName: "navTransparentRequested" }

    function cleanup() { UiUtils.theme = UiUtils.light }

    function test_roles_data() {
        return [
            { tag: "primary", role: "primary", light: "#3ECD7A", dark: "#3ECD7A" },
            { tag: "onPrimary", role: "onPrimary", light: "#111111", dark: "#111111" },
            { tag: "secondary", role: "secondary", light: "#7E00DB", dark: "#7E00DB" },
            { tag: "onSecondary", role: "onSecondary", light: "#FAFAFA", dark: "#111111" },
            { tag: "error", role: "error", light: "#FA474A", dark: "#FA474A" },
            { tag: "onError", role: "onError", light: "#FAFAFA", dark: "#FAFAFA" },
            { tag: "background", role: "background", light: "#FAFAFA", dark: "#111111" },
            { tag: "onBackground", role: "onBackground", light: "#111111", dark: "#FAFAFA" },
            { tag: "surface", role: "surface", light: "#EEEEEE", dark: "#1C1C1C" },
            { tag: "onSurface", role: "onSurface", light: "#111111", dark: "#FAFAFA" },
            { tag: "primaryVariant", role: "primaryVariant", light: "#009B4D", dark: "#78FFAA" },
            { tag: "secondaryVariant", role: "secondaryVariant", light: "#4500A8", dark: "#B549FF" },
            { tag: "splash", role: "splash", light: "#3ECD7A", dark: "#3ECD7A" }
        ]
    }
    function test_roles(data) {
        verify(Qt.colorEqual(UiUtils.light.colors[data.role], data.light))
        verify(Qt.colorEqual(UiUtils.dark.colors[data.role], data.dark))
        verify(Qt.colorEqual(UiUtils.t(false).colors[data.role], data.light))
        verify(Qt.colorEqual(UiUtils.t(true).colors[data.role], data.dark))
    }

    function test_text_styles_data() {
        return [
            { tag: "displayLarge", family: "Apfel Grotezk", size: 36, weight: Font.Bold },
            { tag: "displayMedium", family: "Apfel Grotezk", size: 22, weight: Font.Bold },
            { tag: "titleMedium", family: "Work Sans", size: 14, weight: Font.Normal },
            { tag: "bodyLarge", family: "Work Sans", size: 14, weight: Font.Normal },
            { tag: "bodyMedium", family: "Work Sans", size: 12, weight: Font.Normal },
            { tag: "labelLarge", family: "Work Sans", size: 14, weight: Font.Normal }
        ]
    }
    function test_text_styles(data) {
        for (const theme of [UiUtils.light, UiUtils.dark]) {
            const style = theme.text[data.tag]
            compare(style.family, data.family)
            compare(style.pixelSize, data.size)
            compare(style.weight, data.weight)
            const expected = data.tag === "labelLarge" || theme.isDark ? "#FAFAFA" : "#111111"
            verify(Qt.colorEqual(style.color, expected), theme.brightness)
        }
    }

    function test_neutral_toast_inverts_the_scheme() {
        const light = Au.toastColors(0, UiUtils.light)
        verify(Qt.colorEqual(light.background, "#111111"))
        verify(Qt.colorEqual(light.foreground, "#FAFAFA"))
        const dark = Au.toastColors(0, UiUtils.dark)
        verify(Qt.colorEqual(dark.background, "#FAFAFA"))
        verify(Qt.colorEqual(dark.foreground, "#111111"))
    }

    function test_accents_unchanged_with_built_in_themes_data() {
        return [{ tag: "warning", kind: 1, color: "#FFCE47" }, { tag: "error", kind: 2, color: "#FA474A" },
                { tag: "success", kind: 3, color: "#3ECD7A" }]
    }
    function test_accents_unchanged_with_built_in_themes(data) {
        for (const theme of [UiUtils.light, UiUtils.dark]) {
            const colors = Au.toastColors(data.kind, theme)
            verify(Qt.colorEqual(colors.background, data.color))
            verify(Qt.colorEqual(colors.foreground, "white"))
        }
    }

    function test_accents_turn_towards_a_system_scheme() {
        const system = UiUtils.withScheme(UiUtils.light, { primary: "#3050F0", background: "#FBF8FF" })
        verify(!UiUtils.isBuiltInScheme(system))
        verify(Qt.colorEqual(system.colors.surface, "#EEEEEE"), "untouched roles are kept")
        const error = Qt.lighter(Au.toastColors(2, system).background, 1.0)
        verify(!Qt.colorEqual(error, "#FA474A"))
        // Red turns towards blue: its hue moves backwards through magenta, by at most 15 degrees.
        const red = Qt.lighter("#FA474A", 1.0)
        verify(error.hslHue < red.hslHue || error.hslHue > 0.9, "hue " + error.hslHue)
        verify(Math.abs(error.hslLightness - red.hslLightness) < 0.08)
    }

    function test_harmonize_keeps_a_colour_of_the_same_hue() {
        const c = AuKit.harmonize("#3ECD7A", "#3ECD7A")
        verify(Qt.colorEqual(c, "#3ECD7A"), c)
    }

    function test_system_bar_calls_are_accepted_on_desktop() {
        UiUtils.setNavStatus()
        UiUtils.setNavTransparent()
        compare(navStatusSpy.count, 1)
        compare(navTransparentSpy.count, 1)
    }
}
