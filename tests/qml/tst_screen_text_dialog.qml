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
}
