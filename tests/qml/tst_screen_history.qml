import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The transfer history page: its rows, the paths toggle, opening a file, and the way to it
// from the "files received" toast.
TestCase {
    id: tc
    name: "HistoryScreen"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: historyPage; TransferHistoryPage { width: tc.width; height: tc.height } }
    Component {
        id: stackComponent
        AuStackView {
            width: tc.width
            height: tc.height
            initialItem: Rectangle { objectName: "home" }
        }
    }

    property string present
    property string missing

    function initTestCase() {
        // Oldest first: the page lists the newest first.
        present = testHost.addHistoryFile("photo.jpg", true, 1500)
        missing = testHost.addHistoryFile("clip.MOV", false, 0)
    }

    function cleanup() { Au.navigator = null }

    function delegates(page) {
        const list = findChild(page, "historyList")
        tryCompare(list, "count", 2, 3000)
        // Rows are placed when the window is polished.
        tryVerify(() => list.itemAtIndex(1) && list.itemAtIndex(1).y > 0, 3000)
        const rows = []
        for (let i = 0; i < list.count; ++i) {
            list.positionViewAtIndex(i, ListView.Visible)
            rows.push(list.itemAtIndex(i))
        }
        return rows
    }

    function test_rows_show_kind_size_and_missing_files() {
        const page = createTemporaryObject(historyPage, tc)
        const rows = delegates(page)
        compare(findChild(rows[0], "nameText").text, "clip.MOV")
        compare(findChild(rows[0], "tagText").text, "MOV")
        compare(findChild(rows[0], "tag").color, Qt.color("#FFCE47"))
        tryCompare(findChild(rows[0], "detailText"), "text", "file moved or deleted", 3000)
        compare(findChild(rows[1], "tagText").text, "JPG")
        tryVerify(() => findChild(rows[1], "detailText").text.startsWith("1 KB | "), 3000)
    }

    function test_paths_toggle_shows_folders() {
        const page = createTemporaryObject(historyPage, tc)
        const rows = delegates(page)
        const toggle = findChild(page, "pathsToggle")
        compare(findChild(page, "pathsToggleText").text, "Show file paths")
        tryVerify(() => findChild(rows[1], "detailText").text.startsWith("1 KB"), 3000)
        mouseClick(toggle)
        compare(findChild(page, "pathsToggleText").text, "Hide file paths")
        verify(findChild(rows[1], "detailText").text.endsWith("/.../" + present.split("/").slice(-3, -1).join("/")))
        compare(findChild(rows[0], "detailText").text, "file moved or deleted")
        mouseClick(toggle)
        compare(findChild(page, "pathsToggleText").text, "Show file paths")
    }

    function test_tapping_opens_only_an_existing_file() {
        const page = createTemporaryObject(historyPage, tc)
        const rows = delegates(page)
        tryVerify(() => findChild(rows[1], "detailText").text.startsWith("1 KB"), 3000)
        testHost.clearCalls()
        mouseClick(rows[0])
        mouseClick(rows[1])
        compare(testHost.calls().filter(c => c.startsWith("openFile")), ["openFile(" + present + ")"])
    }

    function test_the_received_files_toast_opens_the_page() {
        const stack = createTemporaryObject(stackComponent, tc)
        Au.navigator = stack
        verify(Gui.prompter)
        testHost.openHistory()
        compare(stack.depth, 2)
        compare(stack.currentItem.objectName, "transferHistoryPage")
        tryCompare(stack, "busy", false, 3000)
        stack.currentItem.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 1, 3000)
    }

    function test_back_button_is_named() {
        const page = createTemporaryObject(historyPage, tc)
        compare(findChild(page, "backButton").Accessible.name, "Back")
        compare(findChild(page, "pathsToggle").Accessible.name, "Show file paths")
    }
}
