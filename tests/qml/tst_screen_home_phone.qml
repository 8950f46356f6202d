import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The home screen on a phone: the QR button, no drops, the picker of the platform.
TestCase {
    id: tc
    name: "HomeScreenPhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: homePage; HomePage { live: false; anchors.fill: parent } }

    function toastTexts() {
        const texts = []
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "auToast")
                texts.push(children[i].kind + ":" + children[i].text)
        }
        return texts
    }

    function test_phone_has_the_qr_button_and_ignores_drops() {
        const page = createTemporaryObject(homePage, tc)
        waitForRendering(page)
        const qr = findChild(page, "qrButton")
        verify(qr.visible)
        verify(findChild(page, "settingsButton").visible)
        page.dragging = false
        page.dropUrls(["file:///tmp/a.txt"])
        compare(testHost.attachedCount(), 0)
        verify(findChild(page, "storageNote").text.endsWith("Images and videos are saved directly to gallery."))
    }

    function test_cancelled_picker_leaves_the_tile_idle_and_silent() {
        testHost.addDevice("p1", "Tablet", "192.168.1.30", "Android")
        const page = createTemporaryObject(homePage, tc)
        waitForRendering(page)
        testHost.setPickedFiles([])
        testHost.clearCalls()
        const tile = findChild(page, "deviceTile")
        tryCompare(tile, "initAnim", 1, 3000) // the entry animation grows the button from nothing
        mouseClick(findChild(tile, "sendButton"))
        verify(testHost.calls().indexOf("pickFiles") >= 0)
        verify(!tile.tileModel.busy)
        wait(100)
        compare(toastTexts().length, 0)
        testHost.clearDevices()
    }
}
