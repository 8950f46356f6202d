import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper.Native

// The set-up and connectivity gate: onboarding until set-up is complete, then the home screen
// on Wi-Fi or a wired network, the access-point page on mobile data and the no-connection page
// otherwise, following every change of the connection.
Item {
    id: wrapper

    property Shell shell
    // The pages for a Wi-Fi or wired network and for mobile data; the home screen and the
    // access-point page unless the shell gives others (the share page does).
    property Component networkPage: null
    property Component mobileDataPage: null
    readonly property AppWrapperState gate: Wrapper.createGate(wrapper)

    onShellChanged: if (shell) gate.watch(shell.appState)

    Component { id: setupPage; SetupPage {} }
    Component { id: homePage; PhonePager { afterOnboarding: false } }
    Component { id: apModePage; ApModePage {} }
    Component { id: noConnectionPage; NoConnectionPage {} }

    Loader {
        id: current
        objectName: "gatePage"
        anchors.fill: parent
        sourceComponent: {
            switch (wrapper.gate.page) {
            case AppWrapperState.SetupPage: return setupPage
            case AppWrapperState.NetworkPage: return wrapper.networkPage || homePage
            case AppWrapperState.MobileDataPage: return wrapper.mobileDataPage || apModePage
            default: return noConnectionPage
            }
        }
    }
}
