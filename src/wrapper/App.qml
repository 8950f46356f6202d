import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// One application shell: its own five shared-state objects, the themes (the built-in ones, or
// with the colours of the system's accent palette), the page stack that starts at the gate
// (in front of the share page when content was shared into the application, else of the home
// screen), and the host of the user prompts.
Item {
    id: app

    readonly property Shell shell: Gui.createShell(app)
    readonly property var lightTheme: Gui.lightScheme ? UiUtils.withScheme(UiUtils.light, Gui.lightScheme)
                                                      : UiUtils.light
    readonly property var darkTheme: Gui.darkScheme ? UiUtils.withScheme(UiUtils.dark, Gui.darkScheme)
                                                    : UiUtils.dark

    Binding {
        target: UiUtils
        property: "theme"
        value: Gui.dark ? app.darkTheme : app.lightTheme
    }

    AuStackView {
        id: stack
        anchors.fill: parent
        initialItem: AppWrapper {
            shell: app.shell
            networkPage: app.shared && app.shared.hasContent ? sharePage : null
            mobileDataPage: app.shared && app.shared.hasContent ? shareMobileData : null
        }
        Component.onCompleted: Au.navigator = stack
    }

    readonly property SharedContent shared: Wrapper.shared
    Component {
        id: sharePage
        ShareIntentPage { files: app.shared.files; text: app.shared.text; hasText: app.shared.hasText }
    }
    Component { id: shareMobileData; ShareMobileDataPage {} }

    PromptHost { anchors.fill: parent }
}
