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

    // Two requests stack two dialogs at the same spot. A click on the top dialog's Accept also
    // reached the Accept of the hidden dialog beneath it, so one click answered both senders.
    function test_stacked_dialogs_answer_only_the_top_one_data() {
        return [
            { tag: "accept on top", button: "acceptButton", accepted: true },
            { tag: "decline on top", button: "declineButton", accepted: false }
        ]
    }
    function test_stacked_dialogs_answer_only_the_top_one(data) {
        const lower = open({ name: "Lower", fileCount: 1 })
        const upper = open({ name: "Upper", fileCount: 2 })
        verify(upper.popup.onTop)
        verify(!lower.popup.onTop)
        mouseClick(findChild(upper.panel, data.button))
        verify(upper.prompt.isDecided)
        compare(upper.prompt.accepted, data.accepted)
        verify(!lower.prompt.isDecided, "the click reached the dialog beneath")
        tryVerify(() => upper.closed, 2000)
        // The dialog beneath takes input now, and answers for itself.
        tryVerify(() => lower.popup.onTop, 2000)
        mouseClick(findChild(lower.panel, data.accepted ? "declineButton" : "acceptButton"))
        verify(lower.prompt.isDecided)
        compare(lower.prompt.accepted, !data.accepted)
        tryVerify(() => lower.closed, 2000)
    }

    // What a screen reader announces and can press: the dialog by its sentence, the check box
    // with its label, the two buttons by their labels.
    function test_accessible_roles_and_names() {
        const d = open({ fileCount: 1 })
        compare(d.popup.contentItem.Accessible.role, Accessible.Dialog)
        compare(d.popup.contentItem.Accessible.name, "\"Pixel 8\" wants to send you 1 file.")
        const box = findChild(d.panel, "trustBox")
        compare(box.Accessible.role, Accessible.CheckBox)
        compare(box.Accessible.name, "Trust device next time")
        const cases = [["acceptButton", "Accept"], ["declineButton", "Decline"]]
        for (const [objectName, label] of cases) {
            const button = findChild(d.panel, objectName)
            compare(button.Accessible.role, Accessible.Button, objectName)
            compare(button.Accessible.name, label, objectName)
        }
        d.popup.close()
    }

    // Keyboard users: Tab reaches the buttons, Space presses them.
    function test_keyboard_accepts() {
        const d = open({ fileCount: 1 })
        const accept = findChild(d.panel, "acceptButton")
        accept.forceActiveFocus(Qt.TabFocusReason)
        verify(findChild(accept, "focusRing").visible)
        keyClick(Qt.Key_Space)
        verify(d.prompt.isDecided)
        verify(d.prompt.accepted)
        tryVerify(() => d.closed, 2000)
    }
}
