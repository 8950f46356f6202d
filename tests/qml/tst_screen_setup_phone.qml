import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Onboarding and the no-connection page on a phone (the simulated Android platform).
TestCase {
    id: tc
    name: "SetupPagePhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: stackComponent
        AuStackView {
            width: 400
            height: 800
            initialItem: SetupPage {}
        }
    }
    Component {
        id: noConnectionStack
        AuStackView {
            width: 400
            height: 800
            initialItem: NoConnectionPage {}
        }
    }

    function toastTexts() {
        const texts = []
        const children = tc.Window.window.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "auToast")
                texts.push(children[i].text)
        }
        return texts
    }

    function test_next_asks_for_every_permission_then_works_and_finishes() {
        const stack = createTemporaryObject(stackComponent, tc)
        const page = stack.currentItem
        tryVerify(() => page.setup.ready, 8000)
        const button = findChild(page, "mainButton")
        verify(button.twoStep) // "Next" on Android
        testHost.refusePermission("camera")
        mouseClick(button)

        tryVerify(() => page.openSheet !== null && page.openSheet.opened, 3000)
        const sheet = page.openSheet.contentObject
        verify(!page.openSheet.dismissible)
        const camera = findChild(sheet, "cameraRow")
        const location = findChild(sheet, "locationRow")
        const storage = findChild(sheet, "storageRow")
        verify(!camera.granted)

        // A refusal keeps the row open and says so.
        mouseClick(findChild(camera, "action"))
        tryVerify(() => toastTexts().indexOf("Permission not granted!") >= 0, 2000)
        verify(!camera.granted)

        testHost.allowAllPermissions()
        mouseClick(findChild(camera, "action"))
        tryVerify(() => camera.granted, 2000)
        mouseClick(findChild(location, "action"))
        tryVerify(() => location.granted, 2000)
        verify(!page.setup.working)
        mouseClick(findChild(storage, "action"))
        tryVerify(() => storage.granted, 2000)

        // The sheet closes itself, the button turns into the spinner, then the check mark, then home.
        tryVerify(() => page.setup.working, 3000)
        tryCompare(button, "width", button.height, 2000)
        tryVerify(() => page.setup.done, 3000)
        tryVerify(() => stack.currentItem !== page, 5000)
        compare(stack.currentItem.afterOnboarding, true)
        verify(testHost.setupComplete())
    }

    function test_no_connection_offers_home_and_ap_mode_on_a_phone() {
        const stack = createTemporaryObject(noConnectionStack, tc)
        const page = stack.currentItem
        const home = findChild(page, "homeButton")
        const ap = findChild(page, "apModeButton")
        verify(ap.visible)
        verify(!home.filled)
        verify(ap.filled)
        // The column places its children when it is first polished.
        tryVerify(() => ap.mapToItem(page, 0, 0).y > home.mapToItem(page, 0, 0).y + home.height)
        mouseClick(ap)
        tryVerify(() => stack.currentItem !== page, 3000)
        tryCompare(stack, "busy", false, 3000)
        compare(stack.depth, 1)
        compare(stack.currentItem.objectName, "apModePage")
    }
}
