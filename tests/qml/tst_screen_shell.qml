import QtQuick
import QtTest
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// The application shell as the window builds it: its shared state and its network services.
TestCase {
    id: tc
    name: "Shell"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        App { width: 400; height: 800 }
    }

    function init() {
        testHost.setConnectivity("wifi")
        testHost.setSetupComplete(true)
        testHost.setShowReview(false)
    }

    // The home page opened by the gate at launch once asked for the services before the shell
    // was adopted, so a set-up device never started its servers.
    function test_the_home_page_at_launch_starts_its_shells_services() {
        const app = createTemporaryObject(appComponent, tc)
        tryVerify(() => findChild(app, "homePage") !== null, 3000)
        verify(app.shell.servicesRequested)
    }

    // A restart builds a new shell; its home page asks for that shell's services, not the old one's.
    function test_a_new_shell_asks_for_its_own_services() {
        const first = createTemporaryObject(appComponent, tc)
        tryVerify(() => findChild(first, "homePage") !== null, 3000)
        first.destroy()
        const second = createTemporaryObject(appComponent, tc)
        tryVerify(() => findChild(second, "homePage") !== null, 3000)
        verify(second.shell.servicesRequested)
    }
}
