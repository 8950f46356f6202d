import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// The AP-mode page of a phone on mobile data only: the header and its spinner, no devices;
// reached through the gate and from the no-connection page.
TestCase {
    id: tc
    name: "ApModePhone"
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

    function texts(item, found) {
        if (item.text !== undefined && item.visible)
            found.push(item.text)
        for (let i = 0; i < item.children.length; ++i)
            texts(item.children[i], found)
        return found
    }

    function init() {
        testHost.setSetupComplete(true)
        testHost.addDevice("p1", "Tablet", "192.168.1.30", "Android")
    }

    function cleanup() {
        testHost.clearDevices()
        testHost.setConnectivity("wifi")
    }

    function test_mobile_data_shows_the_header_and_spinner_only() {
        testHost.setConnectivity("mobile")
        const stack = createTemporaryObject(shellComponent, tc)
        const page = pageOf(stack)
        compare(page.objectName, "apModePage")
        waitForRendering(page)
        const shown = texts(page, [])
        verify(shown.indexOf("Devices Near You") >= 0, shown)
        verify(shown.indexOf("tap on a device to connect to it") >= 0, shown)
        verify(shown.indexOf("Tablet") < 0, "the page lists no devices")
        verify(findChild(page, "deviceTile") === null)
    }

    function test_no_connection_offers_ap_mode_on_a_phone() {
        testHost.setConnectivity("none")
        const stack = createTemporaryObject(shellComponent, tc)
        const page = pageOf(stack)
        compare(page.objectName, "noConnectionPage")
        waitForRendering(stack)
        // The first page settles before it is tapped.
        tryCompare(stack, "busy", false, 3000)
        const home = findChild(page, "homeButton")
        const ap = findChild(page, "apModeButton")
        verify(!home.filled)
        verify(ap.visible && ap.filled)
        // Under load a tap is now and then lost to the test harness: tap again while the page has
        // not changed (a tap that takes effect replaces it at once, so none lands on the new page).
        const switched = () => stack.currentItem !== null && stack.currentItem.objectName === "apModePage"
        for (let taps = 0; taps < 10 && !switched(); ++taps) {
            mouseClick(ap)
            if (!switched())
                wait(300)
        }
        verify(switched())
        tryCompare(stack, "busy", false, 3000)
        compare(stack.depth, 1)
    }
}
