import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "AuDialog"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Item { id: portrait; width: 400; height: 800 }
    Item { id: landscape; width: 1000; height: 600 }

    Component { id: dialogComponent; AuDialog {} }
    Component {
        id: content
        Item { property var dialog }
    }

    function test_geometry_data() {
        return [
            { tag: "portrait 0.25", screen: "portrait", fraction: 0.25, height: 200, width: 400 - 2 * 34,
              padX: 20, padY: 20 },
            { tag: "portrait 0.66", screen: "portrait", fraction: 0.66, height: 528, width: 332, padX: 20, padY: 20 },
            { tag: "landscape 0.25", screen: "landscape", fraction: 0.25, height: 240, width: 1000 - 2 * 220,
              padX: 30, padY: 18 },
            { tag: "landscape 0.4", screen: "landscape", fraction: 0.4, height: 330, width: 560, padX: 30, padY: 18 }
        ]
    }
    function test_geometry(data) {
        const screen = data.screen === "portrait" ? portrait : landscape
        const dialog = createTemporaryObject(dialogComponent, tc, { parent: screen, heightFraction: data.fraction })
        dialog.open()
        tryCompare(dialog, "opened", true, 3000)
        fuzzyCompare(dialog.height, data.height, 1e-9)
        fuzzyCompare(dialog.width, data.width, 1e-9)
        fuzzyCompare(dialog.x, (screen.width - data.width) / 2, 1e-9)
        fuzzyCompare(dialog.y, (screen.height - data.height) / 2, 1e-9)
        fuzzyCompare(dialog.leftPadding, data.padX, 1e-9)
        fuzzyCompare(dialog.rightPadding, data.padX, 1e-9)
        fuzzyCompare(dialog.topPadding, data.padY, 1e-9)
        fuzzyCompare(dialog.bottomPadding, data.padY, 1e-9)
    }

    function test_scales_in_from_nothing() {
        const dialog = createTemporaryObject(dialogComponent, tc, { parent: portrait })
        dialog.open()
        verify(dialog.scale < 0.5)
        tryCompare(dialog, "scale", 1, 3000)
    }

    function test_done_resolves_with_value() {
        let result = "pending"
        const promise = Au.showAuDialog(tc, content, 0.4)
        promise.then(value => result = value)
        tryCompare(promise.popup, "opened", true, 3000)
        compare(promise.popup.height, 0.4 * 800)
        promise.popup.contentObject.dialog.done(true)
        tryVerify(() => result === true, 2000)
    }

    function test_tap_outside_closes() {
        let result = "pending"
        const promise = Au.showAuDialog(tc, content, 0.25)
        promise.then(value => result = value)
        tryCompare(promise.popup, "opened", true, 3000)
        mouseClick(tc, 5, 5)
        tryVerify(() => result === undefined, 2000)
    }

    // The back action on a desktop is Escape; the dialog never took the keyboard focus, so
    // Escape went to the page below and the dialog stayed open.
    function test_escape_closes_like_back() {
        let result = "pending"
        const promise = Au.showAuDialog(tc, content, 0.25)
        promise.then(value => result = value)
        tryCompare(promise.popup, "opened", true, 3000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => result === undefined, 2000)
    }
}
