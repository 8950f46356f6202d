import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The home screen on a desktop: structure, names, drops, discovery and the panels.
TestCase {
    id: tc
    name: "HomeScreen"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: homePage; HomePage { live: false; anchors.fill: parent } }

    function init() {
        testHost.clearDevices()
        testHost.clearAttached()
        testHost.setReceiving("")
        testHost.setSending(false)
        testHost.setAutoDiscover(true)
    }

    function toastTexts() {
        const texts = []
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.objectName === "auToast")
                texts.push(child.kind + ":" + child.text)
        }
        return texts
    }

    function visibleChild(parent, name) {
        const item = findChild(parent, name)
        return item && item.visible ? item : null
    }

    function makePage() {
        const page = createTemporaryObject(homePage, tc)
        verify(page)
        waitForRendering(page)
        return page
    }

    function urls(count, prefix) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push("file:///tmp/" + prefix + i + ".txt")
        return list
    }

    function test_desktop_has_settings_but_no_qr_button() {
        const page = makePage()
        const settings = visibleChild(page, "settingsButton")
        verify(settings)
        compare(settings.Accessible.name, "Settings")
        compare(settings.Accessible.role, Accessible.Button)
        verify(!visibleChild(page, "qrButton"))
        compare(visibleChild(page, "rebirthButton").Accessible.name, "Facing any issues?")
        compare(visibleChild(page, "groupButton").Accessible.name, "Send to Group")
        verify(visibleChild(page, "storageNote").text.startsWith("Files are stored in\n"))
        compare(findChild(page, "qrCode").Accessible.name, "QR code of " + page.home.deviceName)
    }

    function test_no_devices_no_tiles_and_one_tile_per_device() {
        const page = makePage()
        verify(!findChild(page, "deviceTile"))
        testHost.addDevice("d1", "Desk", "192.168.1.20", "Windows")
        testHost.addDevice("d2", "Pixel", "192.168.1.21", "Android")
        tryVerify(() => findChild(page, "deviceList").children.length === 3) // two tiles + repeater
        const tile = findChild(page, "deviceTile")
        const button = findChild(tile, "sendButton")
        verify(button.Accessible.name === "Send to Desk" || button.Accessible.name === "Send to Pixel")
    }

    function tiles(page) {
        const list = findChild(page, "deviceList")
        const found = []
        for (let i = 0; i < list.children.length; ++i) {
            if (list.children[i].objectName === "deviceTile")
                found.push(list.children[i])
        }
        return found
    }

    function tileOf(page, id) { return tiles(page).find(tile => tile.device.id === id) }

    // Tiles follow their own device: others coming, going or changing leave a tile the same
    // object; a change in the number of devices plays every tile's entry again.
    function test_tiles_keep_their_identity() {
        const page = makePage()
        testHost.addDevice("d1", "Desk", "192.168.1.20", "Windows")
        testHost.addDevice("d2", "Pixel", "192.168.1.21", "Android")
        tryVerify(() => tiles(page).length === 2)
        const desk = tileOf(page, "d1")
        const pixel = tileOf(page, "d2")
        tryCompare(desk, "initAnim", 1, 3000)

        testHost.addDevice("d3", "Laptop", "192.168.1.22", "Linux")
        tryVerify(() => tiles(page).length === 3)
        verify(tileOf(page, "d1") === desk)
        verify(tileOf(page, "d2") === pixel)
        verify(desk.initAnim < 1)
        tryCompare(desk, "initAnim", 1, 3000)

        testHost.addDevice("d2", "Pixel 9", "192.168.1.21", "Android")
        tryCompare(findChild(pixel, "tileDeviceName"), "text", "Pixel 9")
        verify(tileOf(page, "d2") === pixel)
        compare(findChild(pixel, "sendButton").Accessible.name, "Send to Pixel 9")
        compare(desk.initAnim, 1) // the number did not change

        testHost.removeDevice("d1")
        tryVerify(() => tiles(page).length === 2)
        verify(tileOf(page, "d2") === pixel)
        verify(tileOf(page, "d3"))
        verify(!tileOf(page, "d1"))
    }

    // The disc is 0.22 of the height, in whole pixels (the software renderer cuts a fractional
    // round rectangle flat); the logo mark over a code needs more than 150 of them.
    function test_qr_disc_follows_the_height() {
        const cases = [{ height: 800, disc: 176, mark: true }, { height: 600, disc: 132, mark: false },
                       { height: 892, disc: 196, mark: true }]
        for (const c of cases) {
            tc.height = c.height
            const page = makePage()
            const disc = findChild(page, "qrDisc")
            compare(disc.width, c.disc, "height " + c.height)
            compare(disc.height, c.disc, "height " + c.height)
            const code = findChild(page, "qrCode")
            compare(findChild(page, "qrMark").visible, c.mark && code.visible, "height " + c.height)
        }
        tc.height = 800
    }

    function test_group_button_says_coming_soon() {
        const page = makePage()
        mouseClick(visibleChild(page, "groupButton"))
        tryVerify(() => toastTexts().indexOf("0:Coming soon!") >= 0, 2000)
    }

    function test_keyboard_reaches_and_presses_the_group_button() {
        const page = makePage()
        const button = visibleChild(page, "groupButton")
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => toastTexts().filter(t => t === "0:Coming soon!").length >= 1, 2000)
        verify(button.activeFocusOnTab)
    }

    function test_drop_rule_of_four_files() {
        const page = makePage()
        page.dropUrls(urls(4, "a"))
        compare(testHost.attachedCount(), 4)
        tryCompare(findChild(page, "attachedCount"), "text", "4 files attached")
        testHost.clearAttached()
        page.dropUrls(urls(5, "b"))
        compare(testHost.attachedCount(), 0)
        tryVerify(() => toastTexts().indexOf("0:You can only drop upto 4 files!") >= 0, 2000)
        page.dropUrls(urls(1, "c"))
        tryCompare(findChild(page, "attachedCount"), "text", "1 files attached")
        tryCompare(findChild(page, "attachedFilesPanel"), "v", 1, 5000) // slid in
        mouseClick(findChild(page, "clearFilesButton"))
        compare(testHost.attachedCount(), 0)
        page.dropUrls(urls(2, "d"))
        tryCompare(findChild(page, "attachedCount"), "text", "2 files attached")
        findChild(page, "clearFilesButton").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(testHost.attachedCount(), 0)
        tryCompare(findChild(page, "attachedFilesPanel"), "v", 0, 5000) // slid away
    }

    function test_drag_dims_and_shows_the_badge() {
        const page = makePage()
        page.dragging = true
        tryCompare(findChild(page, "dragVeil"), "opacity", 1, 1000)
        verify(findChild(page, "dropBadge"))
        page.dropUrls([])
        verify(!page.dragging)
        tryCompare(findChild(page, "dragVeil"), "opacity", 0, 1000)
    }

    function test_discovery_without_auto_discover_shows_done_and_retry() {
        testHost.setAutoDiscover(false)
        const page = makePage()
        const status = findChild(page, "discoveryStatus")
        compare(status.text, "Discovering devices")
        verify(!visibleChild(page, "retryButton"))
        testHost.sweepProgress(126)
        testHost.sweepProgress(255)
        tryCompare(status, "text", "Done")
        const retry = visibleChild(page, "retryButton")
        verify(retry)
        mouseClick(retry)
        compare(status.text, "Discovering devices")
        verify(!visibleChild(page, "retryButton"))
    }

    function test_discovery_with_auto_discover_only_says_so() {
        const page = makePage()
        compare(visibleChild(page, "autoDiscoverText").text, "Auto Discover active")
        verify(!visibleChild(page, "discoveryStatus"))
    }

    function test_receiving_panel_names_the_file_with_its_progress() {
        const page = makePage()
        testHost.setReceiving("holiday.jpg")
        tryCompare(findChild(page, "receivingName"), "text", "holiday.jpg")
        testHost.receiveProgress(0.5)
        tryCompare(findChild(page, "receivingFill"), "width", 52)
    }

    function test_busy_guard_toast() {
        const page = makePage()
        testHost.addDevice("d1", "Desk", "192.168.1.20", "Windows")
        testHost.setSending(true)
        const tile = tryFind(page, "deviceTile")
        tryCompare(tile, "initAnim", 1, 3000) // the entry animation grows the button from nothing
        mouseClick(findChild(tile, "sendButton"))
        tryVerify(() => toastTexts().indexOf("2:Already sending file to a device!") >= 0, 2000)
    }

    function test_landscape_has_three_columns() {
        tc.width = 1280
        tc.height = 720
        const page = makePage()
        verify(page.landscape)
        verify(visibleChild(page, "receiveButton"))
        verify(visibleChild(page, "settingsButton"))
        testHost.setReceiving("movie.mkv")
        tryVerify(() => visibleChild(page, "receivingDot"))
        tryCompare(findChild(page, "receiveCardText"), "text", "movie.mkv")
        testHost.setReceiving("")
        tryCompare(findChild(page, "receiveCardText"), "text", "All done!")
        // The card stays open after the batch; the button toggles it, a tap below closes it.
        const card = findChild(page, "receiveCard")
        tryCompare(card, "s", 1, 3000)
        mouseClick(findChild(page, "receiveButton"))
        tryCompare(card, "s", 0, 3000)
        mouseClick(findChild(page, "receiveButton"))
        tryCompare(card, "s", 1, 3000)
        mouseClick(page, page.width - 40, page.height - 40)
        tryCompare(card, "s", 0, 3000)
        tc.width = 400
        tc.height = 800
    }

    function tryFind(parent, name) {
        let item = null
        tryVerify(() => (item = findChild(parent, name)) !== null, 2000)
        return item
    }
}
