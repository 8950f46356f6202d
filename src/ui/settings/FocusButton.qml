import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// A bouncer of the settings screens: the kit's bouncer already is a button for the keyboard and
// for assistive technology (Tab, Enter/Space, its name, its focus ring); on phones it is left
// out of the Tab chain. Give it an explicit size; the focus ring follows its bounds.
AuBouncer {
    activeFocusOnTab: Gui.isDesktop
    Accessible.focusable: Gui.isDesktop
}
