import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The home screen on iOS: a tile's send button asks for the kind of file first, then opens
// that picker; the chooser stays open until something is picked.
TestCase {
    id: tc
    name: "HomeScreenIos"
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

    function openChooser() {
        testHost.clearDevices()
        testHost.addDevice("m1", "Mac", "192.168.1.40", "MacOS")
        const page = createTemporaryObject(homePage, tc)
        waitForRendering(page)
        const tile = findChild(page, "deviceTile")
        tryCompare(tile, "initAnim", 1, 3000) // the entry animation grows the button from nothing
        testHost.setPickedFiles([])
        testHost.clearCalls()
        mouseClick(findChild(tile, "sendButton"))
        tryVerify(() => tile.choiceSheet !== null && tile.choiceSheet.opened, 3000)
        // Nothing is picked before a kind is chosen.
        compare(testHost.calls().filter(c => c.startsWith("pick")).length, 0)
        return tile
    }

    function choice(tile, name) {
        const item = findChild(tile.choiceSheet.contentObject, name)
        verify(item)
        return item
    }

    function test_choices_are_named_buttons_on_a_custom_sheet() {
        const tile = openChooser()
        compare(tile.choiceSheet.size, BottomSheetSize.Custom)
        compare(tile.choiceSheet.sheetHeight, 174)
        const names = ["selectFilesChoice", "imagesChoice", "videoChoice"].map(n => choice(tile, n))
        compare(names.map(b => b.Accessible.name), ["Select files", "Images", "Video"])
        names.forEach(b => compare(b.Accessible.role, Accessible.Button))
        tile.choiceSheet.close()
    }

    function test_each_choice_opens_its_picker_and_a_cancel_keeps_the_sheet() {
        const cases = [["selectFilesChoice", "pickFiles"], ["imagesChoice", "pickFromGallery(images)"],
                       ["videoChoice", "pickFromGallery(video)"]]
        const tile = openChooser()
        for (const [name, call] of cases) {
            testHost.clearCalls()
            mouseClick(choice(tile, name))
            compare(testHost.calls(), [call])
            verify(tile.choiceSheet && tile.choiceSheet.opened, name + " cancelled: the sheet stays")
            verify(!tile.tileModel.busy)
        }
        tile.choiceSheet.close()
        tryVerify(() => tile.choiceSheet === null, 3000)
        // Closed without a choice: nothing is sent and nothing is said.
        wait(100)
        compare(toastTexts().length, 0)
    }

    function test_picked_images_close_the_sheet_and_are_sent() {
        const tile = openChooser()
        testHost.setPickedFiles([testHost.addHistoryFile("IMG_1.jpg", true, 10),
                                 testHost.addHistoryFile("IMG_2.jpg", true, 10)])
        mouseClick(choice(tile, "imagesChoice"))
        tryVerify(() => tile.choiceSheet === null, 3000)
        // The screens here run no services, so the started send ends as a failed transfer.
        tryVerify(() => toastTexts().indexOf("2:Transfer failed.") >= 0, 3000)
        verify(!tile.tileModel.busy)
    }
}
