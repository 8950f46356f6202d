import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The share page on a phone: what was shared, the add-files tile, and the device tiles. No
// network services run here, so every device is unreachable.
TestCase {
    id: tc
    name: "SharePhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: sharePage; ShareIntentPage { live: false; anchors.fill: parent } }

    function init() {
        testHost.clearShared()
        testHost.clearDevices()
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

    function makePage(properties) {
        const page = createTemporaryObject(sharePage, tc, properties)
        verify(page)
        tryVerify(() => page.share.fileCount > 0 || page.share.textShared, 2000)
        waitForRendering(page)
        return page
    }

    function grid(page) { return findChild(page, "sharedFiles") }

    function tilesOf(item, name) {
        const found = []
        for (let i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === name)
                found.push(item.children[i])
        }
        return found
    }

    function test_two_files_make_three_tiles_and_the_picker_adds_a_fourth() {
        const a = testHost.makeFile("a.jpg", 1500)
        const b = testHost.makeFile("b.pdf", 2500000)
        const page = makePage({ files: [a, b, "/storage/emulated/0/DCIM/gone.png"] })
        compare(findChild(page, "shareTitle").Accessible.name, "Files attached")
        verify(grid(page).visible)
        verify(!findChild(page, "sharedText").visible)
        compare(tilesOf(grid(page), "sharedFile").length, 3)
        verify(findChild(page, "addFilesButton"))
        compare(findChild(page, "addFilesButton").Accessible.name, "Add files")

        const tiles = tilesOf(grid(page), "sharedFile")
        compare(findChild(tiles[0], "sharedFileName").text, "a.jpg")
        compare(findChild(tiles[0], "sharedFileSize").text, "2 KB")
        compare(findChild(tiles[1], "sharedFileSize").text, "3 MB")
        compare(findChild(tiles[2], "sharedFileName").text, "gone.png")
        compare(findChild(tiles[2], "sharedFileSize").text, "Import failed")

        testHost.setPickedFiles([testHost.makeFile("c.txt", 10)])
        page.share.pickFiles()
        tryCompare(page.share, "fileCount", 4)
        tryVerify(() => tilesOf(grid(page), "sharedFile").length === 4)
        // A cancelled picker changes nothing.
        testHost.setPickedFiles([])
        page.share.pickFiles()
        compare(page.share.fileCount, 4)
    }

    function test_a_shared_text_shows_its_box_and_no_add_tile() {
        const page = makePage({ text: "hi https://example.org", hasText: true })
        compare(findChild(page, "shareTitle").Accessible.name, "Text attached")
        verify(findChild(page, "sharedText").visible)
        verify(!grid(page).visible)
    }

    function test_each_device_gets_a_named_send_button_and_an_unreachable_one_stays() {
        const page = makePage({ files: [testHost.makeFile("a.jpg", 10)] })
        testHost.addDevice("desk", "Desk", "127.0.0.77", "Windows")
        testHost.addDevice("pixel", "Pixel 8", "127.0.0.78", "Android")
        tryVerify(() => findChild(page, "shareSendButton") !== null)
        const names = []
        for (const tile of tilesOf(findChild(page, "shareColumn"), "shareDeviceTile"))
            names.push(findChild(tile, "shareSendButton").Accessible.name)
        compare(names, ["Send to Desk", "Send to Pixel 8"])

        const button = findChild(page, "shareSendButton")
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => toastTexts().indexOf("2:Failed to connect.") >= 0, 3000)
        verify(testHost.hasDevice("desk"))
    }
}
