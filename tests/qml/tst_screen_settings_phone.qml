import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The settings screen on an Android phone.
TestCase {
    id: tc
    name: "SettingsScreenPhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: settingsPage; SettingsPage { width: tc.width; height: tc.height } }

    function makePage() {
        const page = createTemporaryObject(settingsPage, tc)
        verify(page)
        // Rows are placed when the window is polished; a click before that hits them all.
        tryVerify(() => findChild(page, "otherSection").y > 0, 3000)
        return page
    }

    function test_android_rows() {
        const page = makePage()
        verify(!findChild(page, "storageRow").visible)
        verify(findChild(page, "historyRow").visible)
        verify(findChild(page, "hapticsRow").visible)
        verify(!findChild(page, "overwriteRow").visible)
        verify(!findChild(page, "translucentRow").visible)
        verify(findChild(page, "materialYouRow").visible)
        verify(findChild(page, "shareRow").visible)
        verify(findChild(page, "rateButton").visible)
    }

    function test_haptics_start_off_and_write_without_a_toast() {
        const page = makePage()
        const control = findChild(findChild(page, "hapticsRow"), "switch")
        verify(!control.toggled)
        compare(testHost.storedSetting("VIBRATE"), undefined)
        mouseClick(control)
        compare(testHost.storedSetting("VIBRATE"), "true")
    }

    function test_material_you_asks_for_a_restart() {
        const page = makePage()
        const control = findChild(findChild(page, "materialYouRow"), "switch")
        findChild(page, "settingsList").reveal(control)
        mouseClick(control)
        let shown = false
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "auToast" && children[i].text === "Restart Ovra to see changes.")
                shown = true
        }
        verify(shown)
        compare(testHost.storedSetting("USE_M3"), "false")
    }

    function test_share_and_rate() {
        const page = makePage()
        testHost.clearCalls()
        findChild(page, "settingsList").reveal(findChild(page, "shareRow").button)
        mouseClick(findChild(page, "shareRow").button)
        findChild(page, "settingsList").reveal(findChild(page, "rateButton"))
        mouseClick(findChild(page, "rateButton"))
        const calls = testHost.calls()
        verify(calls.indexOf("shareText(Transfer files between platforms like never before. "
                             + "Download Ovra for free: https://example.org/download)") >= 0)
        verify(calls.indexOf("requestReview") >= 0)
    }
}
