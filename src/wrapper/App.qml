import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper

// One application shell: its own five shared-state objects, the themes (the built-in ones, or
// with the colours of the system's accent palette), the page stack that starts at the gate,
// and the host of the user prompts.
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
        initialItem: AppWrapper { shell: app.shell }
        Component.onCompleted: Au.navigator = stack
    }

    PromptHost { anchors.fill: parent }
}
