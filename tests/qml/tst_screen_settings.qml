import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The settings screen on a desktop: its rows per platform, the switches, the toasts, the
// folder row, the resets, the error log and the keyboard.
TestCase {
    id: tc
    name: "SettingsScreen"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: settingsPage; SettingsPage { width: tc.width; height: tc.height } }
    Component { id: spyComponent; SignalSpy {} }
    Component {
        id: stackComponent
        AuStackView {
            width: tc.width
            height: tc.height
            initialItem: Rectangle { objectName: "home" }
        }
    }

    function cleanup() { testHost.setPlatformKind("Linux") }

    // A modal dialog left open would swallow the next test's clicks.
    function closeAndWait(promise) {
        let closed = false
        promise.then(() => closed = true)
        promise.popup.close()
        tryVerify(() => closed, 3000)
    }

    function makePage() {
        const page = createTemporaryObject(settingsPage, tc)
        verify(page)
        // Rows are placed when the window is polished; a click before that hits them all.
        tryVerify(() => findChild(page, "otherSection").y > 0, 3000)
        return page
    }

    function toastTexts() {
        const texts = []
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "auToast")
                texts.push(children[i].text + "|" + children[i].kind)
        }
        return texts
    }

    // The toasts that appeared since `before` (toasts live for 3 s, so a test sees its own).
    function newToasts(before) {
        const now = toastTexts()
        const added = []
        for (const text of now) {
            const seen = before.filter(t => t === text).length
            const counted = added.filter(t => t === text).length
            if (now.filter(t => t === text).length - seen > counted)
                added.push(text)
        }
        return added
    }

    function rowSwitch(page, rowName) { return findChild(findChild(page, rowName), "switch") }

    // Scrolls the control into view, then clicks it as a user would.
    function press(page, item) {
        findChild(page, "settingsList").reveal(item)
        mouseClick(item)
    }

    function test_linux_rows() {
        const page = makePage()
        verify(findChild(page, "storageRow").visible)
        verify(findChild(page, "historyRow").visible)
        verify(findChild(page, "overwriteRow").visible)
        verify(!findChild(page, "hapticsRow").visible)
        verify(!findChild(page, "translucentRow").visible)
        verify(!findChild(page, "materialYouRow").visible)
        verify(!findChild(page, "shareRow").visible)
        verify(!findChild(page, "rateButton").visible)
        verify(findChild(page, "installRow").visible)
    }

    function test_windows_rows() {
        testHost.setPlatformKind("Windows")
        const page = makePage()
        verify(findChild(page, "storageRow").visible)
        verify(findChild(page, "overwriteRow").visible)
        verify(findChild(page, "translucentRow").visible)
        verify(!findChild(page, "hapticsRow").visible)
        verify(!findChild(page, "materialYouRow").visible)
        verify(!findChild(page, "shareRow").visible)
    }

    function test_overwrite_writes_its_key_and_its_description_follows() {
        const page = makePage()
        const row = findChild(page, "overwriteRow")
        const control = rowSwitch(page, "overwriteRow")
        const wasOn = control.toggled
        compare(row.description, wasOn ? "Existing files will be overwritten"
                                       : "Duplicate with a unique ID will be generated")
        const before = toastTexts()
        press(page, control)
        compare(testHost.storedSetting("OVERWRITE"), wasOn ? "false" : "true")
        compare(row.description, wasOn ? "Duplicate with a unique ID will be generated"
                                       : "Existing files will be overwritten")
        compare(newToasts(before), [])
        press(page, control)
        compare(testHost.storedSetting("OVERWRITE"), wasOn ? "true" : "false")
    }

    function test_restart_toast_data() {
        return [
            { tag: "RECEIVE_PROGRESS", row: "receiveProgressRow", toast: true },
            { tag: "AUTO_DISCOVER", row: "autoDiscoverRow", toast: true },
            { tag: "OPEN_ON_TRANSFER", row: "openOnTransferRow", toast: false },
            { tag: "OVERWRITE", row: "overwriteRow", toast: false }
        ]
    }

    function test_restart_toast(data) {
        const page = makePage()
        const control = rowSwitch(page, data.row)
        const wasOn = control.toggled
        const before = toastTexts()
        press(page, control)

        compare(testHost.storedSetting(data.tag), wasOn ? "false" : "true")
        compare(newToasts(before), data.toast ? ["Restart Ovra to see changes.|0"] : [])
    }

    function test_translucent_window_asks_for_a_restart_on_windows() {
        testHost.setPlatformKind("Windows")
        const page = makePage()
        const before = toastTexts()
        press(page, rowSwitch(page, "translucentRow"))
        compare(newToasts(before), ["Restart Ovra to see changes.|0"])
    }

    function test_open_on_received_description_follows() {
        const page = makePage()
        const row = findChild(page, "openOnTransferRow")
        const wasOn = rowSwitch(page, "openOnTransferRow").toggled
        press(page, rowSwitch(page, "openOnTransferRow"))
        compare(row.description, wasOn ? "URLs will not open automatically" : "URLs will open when received")
    }

    function test_reset_trusted_twice() {
        testHost.setTrusted(["a", "b"])
        const page = makePage()
        const button = findChild(page, "resetTrustedRow").button
        const before = toastTexts()
        press(page, button)
        press(page, button)
        compare(newToasts(before), ["All trusted devices removed.|3", "All trusted devices removed.|3"])
        compare(testHost.trustedCount(), 0)
        compare(testHost.storedSetting("trusted"), "{}")
    }

    function test_chosen_folder_shows_short_and_root_is_no_choice() {
        const page = makePage()
        const row = findChild(page, "storageRow")
        const before = toastTexts()
        row.chosen("file:///")
        compare(newToasts(before), [])
        row.chosen("file:///srv/media/inbox")
        compare(newToasts(before), ["Files will now be saved to this location!|3"])
        compare(findChild(row, "folderText").text, "media/inbox")
        compare(testHost.storedSetting("storage_path"), "/srv/media/inbox")
    }

    function test_about_shows_the_version_when_known() {
        testHost.setPackageVersion("PB3.0.1", "77")
        const page = makePage()
        tryCompare(findChild(findChild(page, "channelRow"), "value"), "text", "Public Beta", 3000)
        compare(findChild(findChild(page, "versionRow"), "value").text, "PB3.0.1")
        compare(findChild(findChild(page, "buildRow"), "value").text, "77")
    }

    function test_escape_and_the_back_button_close() {
        const page = makePage()
        const spy = createTemporaryObject(spyComponent, tc, { target: page, signalName: "closed" })
        page.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(spy.count, 1)
        mouseClick(findChild(page, "backButton"))
        compare(spy.count, 2)
    }

    function test_history_row_pushes_the_history_page() {
        const stack = createTemporaryObject(stackComponent, tc)
        const page = Au.pagePush(stack.currentItem, settingsPage)
        tryCompare(stack, "busy", false, 3000)
        tryVerify(() => findChild(page, "otherSection").y > 0, 3000)
        press(page, findChild(page, "historyRow").button)
        compare(stack.depth, 3)
        compare(stack.currentItem.objectName, "transferHistoryPage")
        tryCompare(stack, "busy", false, 3000)
        mouseClick(findChild(stack.currentItem, "backButton"))
        tryCompare(stack, "depth", 2, 3000)
        page.close()
        tryCompare(stack, "depth", 1, 3000)
    }

    function test_install_opens_the_download_page() {
        const page = makePage()
        testHost.clearCalls()
        press(page, findChild(page, "installRow").button)
        compare(testHost.calls().filter(c => c.startsWith("openUrl")), ["openUrl(https://example.org/download)"])
    }

    function test_controls_are_named_for_assistive_technology() {
        const page = makePage()
        compare(rowSwitch(page, "overwriteRow").Accessible.name, "Overwrite existing files")
        compare(rowSwitch(page, "overwriteRow").Accessible.role, Accessible.CheckBox)
        compare(findChild(page, "resetTrustedRow").button.Accessible.name, "Reset trusted devices")
        compare(findChild(page, "errorLogRow").button.Accessible.name, "View error log")
        compare(findChild(page, "backButton").Accessible.name, "Back")
        compare(findChild(page, "backButton").Accessible.role, Accessible.Button)
        compare(findChild(page, "resetButton").Accessible.name, "Reset Ovra")
    }

    function test_tab_reaches_a_switch_and_space_toggles_it() {
        const page = makePage()
        const control = rowSwitch(page, "overwriteRow")
        const wasOn = control.toggled
        page.forceActiveFocus()
        for (let i = 0; i < 30 && !control.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(control.activeFocus)
        keyClick(Qt.Key_Space)
        compare(control.toggled, !wasOn)
        compare(testHost.storedSetting("OVERWRITE"), wasOn ? "false" : "true")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        verify(!control.activeFocus)
    }

    function test_enter_presses_an_action_button() {
        testHost.setTrusted(["a"])
        const page = makePage()
        const button = findChild(page, "resetTrustedRow").button
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(testHost.trustedCount(), 0)
    }

    function test_error_log_newest_first_and_two_tap_clear() {
        testHost.writeLog("\nA\nB\nC")
        const page = makePage()
        const promise = page.showErrorLog()
        let closed = false
        promise.then(() => closed = true)
        tryCompare(promise.popup, "opened", true, 3000)
        const view = promise.popup.contentObject
        tryCompare(findChild(view, "logText"), "text", "C\n\nB\n\nA\n\n", 3000)
        const clear = findChild(view, "clearButton")
        compare(clear.accessibleName, "Clear log")
        mouseClick(clear)
        compare(clear.accessibleName, "Confirm?")
        verify(!closed)
        compare(String(testHost.readLog()), "\nA\nB\nC")
        mouseClick(clear)
        tryVerify(() => closed, 3000)
        compare(String(testHost.readLog()), "")
    }

    function test_error_log_reopens_unconfirmed() {
        testHost.writeLog("")
        const page = makePage()
        let promise = page.showErrorLog()
        tryCompare(promise.popup, "opened", true, 3000)
        tryCompare(findChild(promise.popup.contentObject, "logText"), "text", "Empty!", 3000)
        mouseClick(findChild(promise.popup.contentObject, "clearButton"))
        closeAndWait(promise)
        promise = page.showErrorLog()
        tryCompare(promise.popup, "opened", true, 3000)
        compare(findChild(promise.popup.contentObject, "clearButton").accessibleName, "Clear log")
        closeAndWait(promise)
        compare(String(testHost.readLog()), "")
    }

    function test_reset_cancel_changes_nothing() {
        testHost.setSetupComplete(true)
        const page = makePage()
        const promise = page.showResetDialog()
        let closed = false
        promise.then(() => closed = true)
        tryCompare(promise.popup, "opened", true, 3000)
        const generation = Gui.generation
        mouseClick(findChild(promise.popup.contentObject, "cancelButton"))
        tryVerify(() => closed, 3000)
        wait(400)
        verify(testHost.setupComplete())
        compare(Gui.generation, generation)
    }

    function test_reset_confirm_clears_setup_and_restarts_the_window() {
        testHost.setSetupComplete(true)
        testHost.setTrusted(["kept"])
        const page = makePage()
        const promise = page.showResetDialog()
        tryCompare(promise.popup, "opened", true, 3000)
        const generation = Gui.generation
        mouseClick(findChild(promise.popup.contentObject, "confirmButton"))
        verify(!testHost.setupComplete())
        compare(Gui.generation, generation)
        tryCompare(Gui, "generation", generation + 1, 3000)
        compare(testHost.trustedCount(), 1)
        closeAndWait(promise)
    }

    function test_reset_button_opens_the_confirmation() {
        const page = makePage()
        const spy = createTemporaryObject(spyComponent, tc, { target: page, signalName: "closed" })
        press(page, findChild(page, "resetButton"))
        tryVerify(() => findChild(tc.Window.window.contentItem, "resetConfirmView") !== null, 3000)
        const view = findChild(tc.Window.window.contentItem, "resetConfirmView")
        tryVerify(() => view.dialog.opened, 3000)
        compare(findChild(view, "confirmButton").Accessible.name, "Confirm")
        mouseClick(findChild(view, "cancelButton"))
        tryVerify(() => findChild(tc.Window.window.contentItem, "resetConfirmView") === null, 3000)
    }
}
