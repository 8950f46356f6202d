import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

TestCase {
    id: tc
    name: "TextReceivedDialog"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: dialogContent; TextReceivedDialog {} }
    Component { id: promptComponent; TextPrompt {} }

    function open(body) {
        const prompt = createTemporaryObject(promptComponent, tc, { body: body })
        const promise = Au.showAuDialog(tc, dialogContent, 0.4, { prompt: prompt })
        tryCompare(promise.popup, "opened", true, 3000)
        const opened = { prompt: prompt, popup: promise.popup, panel: promise.popup.contentObject,
                         closed: false }
        promise.then(() => opened.closed = true)
        return opened
    }

    function test_kinds_data() {
        return [
            { tag: "plain text", body: "Pixel 8 | see you at 8", buttons: false, note: false },
            { tag: "https link", body: "Pixel 8 | https://example.org", buttons: true, note: false },
            { tag: "http link", body: "Pixel 8 | http://example.org", buttons: true, note: true },
            { tag: "link after words", body: "Pixel 8 | look https://example.org", buttons: false, note: false }
        ]
    }
    function test_kinds(data) {
        const d = open(data.body)
        compare(findChild(d.panel, "sender").text, "from \"Pixel 8\"")
        compare(findChild(d.panel, "openLinkButton").visible, data.buttons)
        compare(findChild(d.panel, "closeButton").visible, data.buttons)
        compare(findChild(d.panel, "insecureNote").visible, data.note)
        d.popup.close()
        tryVerify(() => d.closed, 2000)
    }

    function test_only_the_piece_before_the_next_separator_shows() {
        const d = open("Pixel 8 | look | https://example.org")
        compare(findChild(d.panel, "receivedText").text, "look")
        verify(findChild(d.panel, "openLinkButton").visible)
        d.popup.close()
    }

    function test_open_link_keeps_the_dialog_and_close_closes_it() {
        const d = open("Pixel 8 | https://example.org/a")
        let opened = ""
        d.prompt.linkOpened.connect(link => opened = link)
        mouseClick(findChild(d.panel, "openLinkButton"))
        compare(opened, "https://example.org/a")
        verify(d.popup.visible)
        mouseClick(findChild(d.panel, "closeButton"))
        tryVerify(() => d.closed, 2000)
    }

    function test_the_text_is_read_only() {
        const d = open("Pixel 8 | keep me")
        const text = findChild(d.panel, "receivedText")
        verify(text.readOnly)
        text.selectAll()
        compare(text.selectedText, "keep me")
        d.popup.close()
    }

    function longBody() { return "Pixel 8 | " + "a line of received words that wraps ".repeat(120) }

    // The selection menu was the toolkit's stock box (another typeface, square white card):
    // it is the kit's rounded card in our typeface, with "Copy" and "Select all" only.
    function test_selection_menu_is_the_kits() {
        const d = open(longBody())
        const menu = findChild(d.panel, "selectionMenu")
        verify(menu)
        compare(menu.count, 2)
        compare(menu.itemAt(0).text, "Copy")
        compare(menu.itemAt(1).text, "Select all")
        compare(menu.itemAt(0).contentItem.font.family, UiUtils.textFamily)
        const text = findChild(d.panel, "receivedText")
        mouseClick(text, 20, 20, Qt.RightButton)
        tryCompare(menu, "opened", true, 2000)
        verify(!menu.itemAt(0).enabled, "Copy without a selection")
        menu.itemAt(1).triggered()
        compare(text.selectedText.length, text.text.length)
        verify(menu.itemAt(0).enabled)
        menu.close()
        d.popup.close()
    }

    // The scroll bar was painted over the ends of the lines; the text keeps a lane free for it.
    function test_scroll_bar_sits_beside_the_text() {
        const d = open(longBody())
        const text = findChild(d.panel, "receivedText")
        const bar = findChild(d.panel, "scrollBar")
        verify(bar)
        verify(bar.width > 0)
        const textRight = text.mapToItem(d.panel, text.width, 0).x
        const barLeft = bar.mapToItem(d.panel, 0, 0).x
        verify(textRight <= barLeft, "text ends at " + textRight + ", bar starts at " + barLeft)
        d.popup.close()
    }
}
