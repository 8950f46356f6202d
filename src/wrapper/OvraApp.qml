import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native
import Ovra.Wrapper
import Ovra.Wrapper.Native

// The window and its restart host: Gui.restart() throws the shell away and builds a new one
// (new shared state, the gate reads the set-up flag again); boxes and services stay. Content
// shared into a running phone app builds a new shell too, in its share-intent form.
Window {
    id: window

    // A phone's screen is upright; a simulated one opens at a phone's size.
    width: Gui.isPhone ? 412 : 1280
    height: Gui.isPhone ? 892 : 720
    visible: true
    title: "Ovra"
    color: UiUtils.theme.colors.background

    Loader {
        id: host
        anchors.fill: parent
        sourceComponent: shell

        function rebuild() {
            host.active = false
            host.active = true
        }
        Connections {
            target: Gui
            function onGenerationChanged() { host.rebuild() }
        }
        Connections {
            target: Wrapper.shared
            function onChanged() { host.rebuild() }
        }
    }

    Component { id: shell; App {} }
}
