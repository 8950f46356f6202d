import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// A phone's shell after another app shared into it: the share page behind the connectivity
// gate, with the mobile-data text instead of the access-point page.
TestCase {
    id: tc
    name: "ShareShellPhone"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component { id: appComponent; App { width: 400; height: 800 } }

    function init() {
        testHost.setConnectivity("wifi")
        testHost.setSetupComplete(true)
        testHost.setShowReview(false)
    }

    function test_shared_text_opens_the_share_page_and_mobile_data_its_notice() {
        testHost.shareText("a link https://example.org")
        verify(Wrapper.shared.shareIntentMode)
        const app = createTemporaryObject(appComponent, tc)
        tryVerify(() => findChild(app, "shareIntentPage") !== null, 3000)
        verify(findChild(app, "homePage") === null)
        // The share page receives nothing: no services were started for it.
        verify(!app.shell.servicesRequested)
        tryCompare(findChild(app, "shareIntentPage").share, "text", "a link https://example.org")

        testHost.setConnectivity("mobile")
        tryVerify(() => findChild(app, "shareMobileDataPage") !== null, 3000)
        tryVerify(() => findChild(app, "shareIntentPage") === null, 3000)
        testHost.setConnectivity("none")
        tryVerify(() => findChild(app, "noConnectionPage") !== null, 3000)
    }
}
