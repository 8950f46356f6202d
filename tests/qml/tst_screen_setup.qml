import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Onboarding on a desktop (the simulated Linux platform).
TestCase {
    id: tc
    name: "SetupPage"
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

    function startOnboarding() {
        const stack = createTemporaryObject(stackComponent, tc)
        const page = stack.currentItem
        // The identity is made when the 3-second intro ends.
        tryVerify(() => page.setup.ready, 8000)
        return { stack: stack, page: page }
    }

    function type(field, text) {
        mouseClick(field)
        for (const c of text)
            keyClick(c)
    }

    function test_finish_stores_a_typed_name_and_replaces_everything_by_home() {
        const s = startOnboarding()
        const button = findChild(s.page, "mainButton")
        verify(!button.twoStep) // "Finish" on desktops
        const field = findChild(s.page, "nameField")
        compare(field.hint, s.page.setup.generatedName)
        verify(field.hint.length > 0)
        type(field, "Kitchen PC")
        compare(field.text, "Kitchen PC")
        mouseClick(button)
        tryVerify(() => s.stack.currentItem !== s.page && s.stack.currentItem !== null, 3000)
        tryCompare(s.stack, "busy", false, 3000)
        compare(s.stack.depth, 1)
        compare(s.stack.currentItem.afterOnboarding, false)
        compare(findChild(s.stack.currentItem, "deviceName").text, "Kitchen PC")
        verify(testHost.setupComplete())
        compare(testHost.name(), "Kitchen PC")
    }

    function test_the_field_takes_sixteen_characters_and_short_names_do_not_count() {
        testHost.setSetupComplete(false)
        const s = startOnboarding()
        const field = findChild(s.page, "nameField")
        type(field, "0123456789abcdefXYZ")
        compare(field.text, "0123456789abcdef")
        field.text = ""
        type(field, "Bob")
        mouseClick(findChild(s.page, "mainButton"))
        tryVerify(() => testHost.setupComplete(), 3000)
        compare(testHost.name(), s.page.setup.generatedName)
    }

    function test_the_privacy_link_opens_the_notice() {
        const s = startOnboarding()
        const line = findChild(s.page, "privacyLine")
        tryCompare(line.parent, "opacity", 1, 3000)
        const promise = s.page.showPrivacyPolicy()
        let closed = false
        promise.then(() => closed = true)
        tryCompare(promise.popup, "opened", true, 3000)
        fuzzyCompare(promise.popup.card.height, 0.66 * 800, 1)
        // The notice scrolls; its button is at the end.
        const notice = promise.popup.contentObject
        verify(notice.contentHeight > notice.height)
        notice.contentY = notice.contentHeight - notice.height
        wait(50)
        mouseClick(findChild(notice, "agreeButton"))
        tryVerify(() => closed, 2000)
    }
}
