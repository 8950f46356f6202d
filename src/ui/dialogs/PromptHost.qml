import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Turns what the services ask of the user into toasts and dialogs over the current page.
// Dialogs stack in arrival order.
Item {
    id: host

    property GuiPrompter prompter: Gui.prompter

    Component { id: requestDialog; RequestDialog {} }
    Component { id: textDialog; TextReceivedDialog {} }

    Connections {
        target: host.prompter

        function onToastRequested(text, kind, actionId) {
            Au.showAuToast(host, text, kind,
                           actionId > 0 ? () => host.prompter.runToastAction(actionId) : undefined)
        }

        function onTransferRequested(prompt) {
            Au.showAuDialog(host, requestDialog, 0.25, { prompt: prompt })
        }

        function onTextReceived(prompt) {
            Au.showAuDialog(host, textDialog, 0.4, { prompt: prompt })
                .then(() => host.prompter.releaseText(prompt))
        }
    }
}
