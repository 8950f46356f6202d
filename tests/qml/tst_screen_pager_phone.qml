import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The phone's two-page pager: home first on screen, the scanner made when it is shown, its
// camera following the pager's position, and the scanner gone again once home is reached.
TestCase {
    id: tc
    name: "PagerPhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: pagerComponent; PhonePager { anchors.fill: parent } }

    function init() {
        testHost.setShowReview(false)
    }

    function test_scanner_follows_the_pager() {
        const pager = createTemporaryObject(pagerComponent, tc)
        waitForRendering(pager)
        compare(pager.position, 1)
        const loader = findChild(pager, "scannerLoader")
        verify(!loader.active)
        verify(!testHost.cameraRunning())

        mouseClick(findChild(pager, "qrButton"))
        tryCompare(pager, "position", 0, 3000)
        verify(loader.active)
        const scanner = loader.item
        verify(scanner.started)
        verify(scanner.cameraOn)
        verify(testHost.cameraRunning())
        tryCompare(scanner, "cameraVisible", true, 1000)
        compare(findChild(scanner, "scannerInstructions").text,
                "Scan any Ovra QR code\nto connect to a hotspot or send a file")

        // Past 70 % of the way home the camera goes; at home the scanner is released.
        pager.showHome()
        tryVerify(() => pager.position > 0.7, 3000)
        tryVerify(() => !testHost.cameraRunning(), 1000)
        tryCompare(pager, "position", 1, 3000)
        verify(!loader.active)
    }

    function test_rejected_code_colours_the_frame_until_it_clears() {
        const pager = createTemporaryObject(pagerComponent, tc)
        waitForRendering(pager)
        pager.showScanner()
        tryCompare(pager, "position", 0, 3000)
        const scanner = findChild(pager, "scannerLoader").item
        scanner.scanner.onScan("Desk | 127.0.0.3 | Windows")
        compare(findChild(scanner, "scannerInstructions").text, "That doesn't look quite right.")
        verify(Qt.colorEqual(findChild(scanner, "viewfinder").border.color, UiUtils.theme.colors.error))
        verify(!scanner.scanner.accepting)
        tryCompare(scanner.scanner, "accepting", true, 5000)
        verify(Qt.colorEqual(findChild(scanner, "viewfinder").border.color, UiUtils.theme.colors.primary))
    }

    function test_device_code_slides_home_with_the_new_tile() {
        testHost.clearDevices()
        const pager = createTemporaryObject(pagerComponent, tc)
        waitForRendering(pager)
        pager.showScanner()
        tryCompare(pager, "position", 0, 3000)
        findChild(pager, "scannerLoader").item.scanner.onScan("Desk | 127.0.0.3 | Windows | abc")
        verify(testHost.hasDevice("abc"))
        tryCompare(pager, "position", 1, 3000)
        testHost.clearDevices()
    }
}
