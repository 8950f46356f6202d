import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The rate prompt and the install-elsewhere sheet.
TestCase {
    id: tc
    name: "MiscScreens"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: rateDialog; RateAppDialog {} }
    Component { id: getOnOther; GetOnOtherSheet {} }
    // Faster than life: a step every 100 ms, empty 30 ms after full.
    Component { id: banner; AnimatedHeader { stepInterval: 100; emptyAfter: 30 } }

    function test_rate_prompt_never_shows_on_a_desktop() {
        testHost.setShowReview(true)
        const rate = Gui.createRateApp(tc)
        for (let i = 0; i < 50; ++i)
            verify(!rate.shouldShow())
    }

    function test_dismiss_leaves_the_prompt_for_another_time() {
        testHost.setShowReview(true)
        const promise = Au.showAuDialog(tc, rateDialog, 0.25)
        let closed = false
        promise.then(() => closed = true)
        tryCompare(promise.popup, "opened", true, 3000)
        mouseClick(findChild(promise.popup.contentObject, "dismissButton"))
        tryVerify(() => closed, 2000)
        verify(testHost.showReview())
    }

    function test_sure_asks_for_a_review_and_thanks() {
        testHost.setShowReview(true)
        testHost.clearCalls()
        const promise = Au.showAuDialog(tc, rateDialog, 0.25)
        let closed = false
        promise.then(() => closed = true)
        tryCompare(promise.popup, "opened", true, 3000)
        mouseClick(findChild(promise.popup.contentObject, "sureButton"))
        tryVerify(() => closed, 2000)
        verify(!testHost.showReview())
        verify(testHost.calls().indexOf("requestReview") >= 0)
        let thanked = false
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.objectName === "auToast" && child.text === "Thank you for your support!" && child.kind === 3)
                thanked = true
        }
        verify(thanked)
    }

    function test_get_on_other_opens_the_download_page_and_stays() {
        testHost.clearCalls()
        const promise = Au.showAuBottomSheet(tc, getOnOther, BottomSheetSize.Custom, 310)
        tryCompare(promise.popup, "opened", true, 3000)
        compare(promise.popup.card.height, 310)
        mouseClick(findChild(promise.popup.contentObject, "downloadButton"))
        compare(testHost.calls().filter(c => c.startsWith("openUrl")), ["openUrl(https://example.org/download)"])
        verify(promise.popup.visible)
        promise.popup.close()
    }

    function test_laptop_fills_in_three_steps_then_empties() {
        const header = createTemporaryObject(banner, tc)
        const seen = [header.fillLevel]
        header.fillLevelChanged.connect(() => seen.push(header.fillLevel))
        tryVerify(() => seen.length >= 6, 3000)
        fuzzyCompare(seen[0], 0, 1e-9)
        fuzzyCompare(seen[1], 0.33, 1e-9)
        fuzzyCompare(seen[2], 0.66, 1e-9)
        fuzzyCompare(seen[3], 1, 1e-9)
        fuzzyCompare(seen[4], 0, 1e-9)
        fuzzyCompare(seen[5], 0.33, 1e-9)
    }
}
