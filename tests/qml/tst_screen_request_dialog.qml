import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

TestCase {
    id: tc
    name: "RequestDialog"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: dialogContent; RequestDialog {} }
    Component { id: promptComponent; TransferPrompt { name: "Pixel 8"; deviceId: "p8" } }

    function open(properties) {
        const prompt = createTemporaryObject(promptComponent, tc, properties || {})
        const promise = Au.showAuDialog(tc, dialogContent, 0.25, { prompt: prompt })
        tryCompare(promise.popup, "opened", true, 3000)
        const opened = { prompt: prompt, popup: promise.popup, panel: promise.popup.contentObject,
                         closed: false }
        promise.then(() => opened.closed = true)
        return opened
    }

    function test_sentence_data() {
        return [
            { tag: "one", count: 1, text: "\"Pixel 8\" wants to send you 1 file." },
            { tag: "two", count: 2, text: "\"Pixel 8\" wants to send you 2 files." },
            { tag: "none", count: 0, text: "\"Pixel 8\" wants to send you 0 files." }
        ]
    }
    function test_sentence(data) {
        const d = open({ fileCount: data.count })
        compare(findChild(d.panel, "sentence").text, data.text)
        d.popup.close()
    }

    function test_accept_closes_with_the_decision() {
        const d = open({ fileCount: 3 })
        mouseClick(findChild(d.panel, "acceptButton"))
        verify(d.prompt.isDecided)
        verify(d.prompt.accepted)
        tryVerify(() => d.closed, 2000)
    }

    function test_trust_text_flips_the_box_and_dims_decline() {
        const d = open({ fileCount: 1 })
        const decline = findChild(d.panel, "declineButton")
        mouseClick(findChild(d.panel, "trustLabel"))
        verify(d.prompt.trustNextTime)
        verify(findChild(d.panel, "trustBox").checked)
        tryCompare(decline, "opacity", 0.5, 1000)
        // Decline ignores taps while trust is ticked.
        mouseClick(decline)
        verify(!d.prompt.isDecided)
        verify(d.popup.visible)
        mouseClick(findChild(d.panel, "trustBox"))
        verify(!d.prompt.trustNextTime)
        tryCompare(decline, "opacity", 1, 1000)
        mouseClick(decline)
        verify(d.prompt.isDecided)
        verify(!d.prompt.accepted)
    }

    function test_tap_outside_refuses_with_the_trust_box() {
        const d = open({ fileCount: 1, trustNextTime: true })
        let reported = null
        d.prompt.decided.connect((accepted, trust) => reported = { accepted: accepted, trust: trust })
        mouseClick(tc, 5, 5)
        tryVerify(() => reported !== null, 2000)
        compare(reported.accepted, false)
        compare(reported.trust, true)
    }

    // The trust row was centred on the whole panel, which put it against the buttons on a
    // phone-sized window; it belongs halfway between the sentence and the buttons.
    function test_trust_row_sits_halfway_between_sentence_and_buttons() {
        const d = open({ fileCount: 2 })
        const sentence = findChild(d.panel, "sentence")
        const row = findChild(d.panel, "trustRow")
        const decline = findChild(d.panel, "declineButton")
        const sentenceBottom = sentence.mapToItem(d.panel, 0, sentence.height).y
        const rowTop = row.mapToItem(d.panel, 0, 0).y
        const rowBottom = row.mapToItem(d.panel, 0, row.height).y
        const buttonsTop = decline.mapToItem(d.panel, 0, 0).y
        verify(rowTop > sentenceBottom)
        verify(buttonsTop > rowBottom)
        fuzzyCompare(rowTop - sentenceBottom, buttonsTop - rowBottom, 1)
        d.popup.close()
    }
}
