import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// The set-up and connectivity gate inside a shell's page stack.
TestCase {
    id: tc
    name: "Gate"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: shellComponent
        AuStackView {
            readonly property Shell shell: Shell {}
            width: 400
            height: 800
            initialItem: AppWrapper { shell: shell }
        }
    }

    function pageOf(stack) {
        return findChild(stack.currentItem, "gatePage").item
    }

    function init() {
        testHost.setConnectivity("wifi")
    }

    function test_first_launch_shows_onboarding_even_without_a_network() {
        testHost.setSetupComplete(false)
        testHost.setConnectivity("none")
        const stack = createTemporaryObject(shellComponent, tc)
        compare(pageOf(stack).objectName, "setupPage")
        testHost.setConnectivity("mobile")
        compare(pageOf(stack).objectName, "setupPage")
    }

    function test_follows_the_connection_once_set_up() {
        testHost.setSetupComplete(true)
        const stack = createTemporaryObject(shellComponent, tc)
        compare(pageOf(stack).objectName, "phonePager")
        const steps = [
            { kind: "mobile", page: "apModePage" },
            { kind: "none", page: "noConnectionPage" },
            { kind: "wifi", page: "phonePager" },
            { kind: "ethernet", page: "phonePager" }
        ]
        for (const step of steps) {
            testHost.setConnectivity(step.kind)
            compare(pageOf(stack).objectName, step.page, step.kind)
        }
    }

    function test_no_connection_leads_home_on_a_desktop() {
        testHost.setSetupComplete(true)
        testHost.setConnectivity("none")
        const stack = createTemporaryObject(shellComponent, tc)
        const page = pageOf(stack)
        compare(page.objectName, "noConnectionPage")
        const home = findChild(page, "homeButton")
        waitForRendering(stack)
        verify(home.filled)
        verify(!findChild(page, "apModeButton").visible)
        mouseClick(home)
        tryCompare(stack, "busy", false, 3000)
        compare(stack.depth, 1)
        compare(stack.currentItem.objectName, "phonePager")
        // The gate is gone: the connection coming back changes nothing now.
        testHost.setConnectivity("wifi")
        compare(stack.currentItem.objectName, "phonePager")
    }
}
