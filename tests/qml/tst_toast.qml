import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "AuToast"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Window {
        id: wide
        width: 1000
        height: 600
        visible: true
        Item { id: wideContent; anchors.fill: parent }
    }

    function toastsOf(overlay) {
        const found = []
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].objectName === "auToast")
                found.push(overlay.children[i])
        }
        return found
    }

    function cleanup() {
        for (const overlay of [Au.overlayFor(tc), wide.contentItem]) {
            for (const t of toastsOf(overlay))
                t.destroy()
        }
        UiUtils.theme = UiUtils.light
        wait(0)
    }

    function test_flag_is_false_at_creation_true_next_turn_false_three_seconds_later() {
        const toast = Au.showAuToast(tc, "Restart Ovra to see changes.", 0)
        verify(toast)
        compare(toast.shown, false)
        compare(toast.slide, 0)
        tryCompare(toast, "shown", true, 1000)
        const shownAt = Date.now()
        // Slid in: resting at the bottom centre, 0.03 x height above the bottom edge.
        tryVerify(() => toast.slide === 1, 3000)
        compare(toast.width, 320)
        compare(toast.height, 58)
        compare(toast.x, 40)
        compare(toast.y, 800 - 24 - 58)
        tryCompare(toast, "shown", false, 6000)
        // Qt's coarse timers may fire up to 5 % early.
        verify(Date.now() - shownAt >= 2800, "hidden after " + (Date.now() - shownAt) + " ms")
        // It slides down out of sight and removes itself.
        tryVerify(() => toastsOf(Au.overlayFor(tc)).length === 0, 3000)
    }

    function test_two_toasts_lie_on_top_of_each_other_and_leave_on_their_own_clocks() {
        const shownAt = {}
        const first = Au.showAuToast(tc, "first", 1)
        tryCompare(first, "shown", true, 1000)
        shownAt.first = Date.now()
        const second = Au.showAuToast(tc, "second", 2)
        tryCompare(second, "shown", true, 1000)
        shownAt.second = Date.now()

        const overlay = Au.overlayFor(tc)
        const stack = toastsOf(overlay)
        compare(stack.length, 2)
        compare(stack[0], first)
        compare(stack[1], second) // drawn later, so above
        compare(second.z, first.z)
        tryVerify(() => second.slide === 1, 3000)
        tryVerify(() => first.slide === 1, 3000)
        compare(second.x, first.x)
        compare(second.y, first.y)

        tryCompare(first, "shown", false, 6000)
        verify(Date.now() - shownAt.first >= 2800)
        tryCompare(second, "shown", false, 6000)
        verify(Date.now() - shownAt.second >= 2800)
    }

    function test_swipe_sideways_dismisses_early() {
        const toast = Au.showAuToast(tc, "swipe me", 3)
        tryVerify(() => toast.slide === 1, 3000)
        const overlay = Au.overlayFor(tc)
        mouseDrag(toast, 20, toast.height / 2, 250, 0)
        // Well before the 3 s display time ends.
        tryVerify(() => toastsOf(overlay).length === 0, 1500)
    }

    function test_short_swipe_snaps_back() {
        const toast = Au.showAuToast(tc, "stay", 0)
        tryVerify(() => toast.slide === 1, 3000)
        mouseDrag(toast, 100, toast.height / 2, 40, 0)
        tryCompare(toast, "swipeOffset", 0, 1000)
        verify(!toast.dismissed)
        compare(toastsOf(Au.overlayFor(tc)).length, 1)
    }

    function test_tap_runs_the_action() {
        let tapped = 0
        const toast = Au.showAuToast(tc, "Received 2 files", 3, () => ++tapped)
        tryVerify(() => toast.slide === 1, 3000)
        mouseClick(toast)
        compare(tapped, 1)
    }

    function test_tap_without_action_is_harmless() {
        const toast = Au.showAuToast(tc, "plain", 0)
        tryVerify(() => toast.slide === 1, 3000)
        mouseClick(toast)
        verify(toast.shown)
    }

    function test_no_overlay_shows_nothing() {
        compare(Au.showAuToast(null, "x", 0), null)
        const loose = Qt.createQmlObject("import QtQuick; Item {}", tc)
        loose.parent = null
        compare(Au.showAuToast(loose, "x", 0), null)
        loose.destroy()
        compare(toastsOf(Au.overlayFor(tc)).length, 0)
    }

    function test_landscape_size_follows_text_length() {
        const toast = Au.showAuToast(wideContent, "12345678901234567890", 0)
        verify(toast)
        compare(toast.parent, wide.contentItem)
        compare(toast.width, 300)
        compare(toast.height, 36)
        tryVerify(() => toast.slide === 1, 3000)
        compare(toast.y, 600 - 18 - 36)
    }

    function test_kinds_data() {
        return [
            { tag: "neutral", kind: 0, glyph: "\uf05a", style: "solid" },
            { tag: "warning", kind: 1, glyph: "\uf071", style: "solid" },
            { tag: "error", kind: 2, glyph: "\uf057", style: "regular" },
            { tag: "success", kind: 3, glyph: "\uf00c", style: "solid" }
        ]
    }
    function test_kinds(data) {
        const toast = Au.showAuToast(tc, data.tag, data.kind)
        compare(toast.colors.glyph, data.glyph)
        compare(toast.colors.glyphStyle, data.style)
    }

    FontMetrics { id: bodyMedium; font.family: UiUtils.textFamily; font.pixelSize: 12 }

    // The label's box once held the style's 1.3 leading below the line, so the label, centred
    // by its box, sat visibly higher than the glyph beside it.
    function test_label_box_is_one_line_so_it_centres_on_the_glyph() {
        const toast = Au.showAuToast(tc, "Permission not granted!", 2)
        tryVerify(() => toast.slide === 1, 3000)
        const label = findChild(toast, "toastLabel")
        const glyph = findChild(toast, "toastGlyph")
        fuzzyCompare(label.height, bodyMedium.height, 1)
        fuzzyCompare(label.mapToItem(toast, 0, label.height / 2).y,
                     glyph.mapToItem(toast, 0, glyph.height / 2).y, 0.5)
    }
}
