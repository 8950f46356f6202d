import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// One page (or a page with its dialog or sheet) set up for a still picture. `ready` turns true
// once the page has reached the state worth showing; the caller then waits for the animations
// to settle and grabs the window.
Item {
    id: stage

    property string page
    property bool ready: false

    readonly property var backgrounds: ({
        "setup": setupPage, "permissions": setupPage, "privacy": setupPage,
        "no-connection": noConnectionPage,
        "settings": settingsPage, "error-log": settingsPage, "reset-confirm": settingsPage,
        "history": historyPage,
        "share-files": sharePage, "share-text": sharePage,
        "scanner": scannerPage, "scanner-error": scannerPage,
        "ap-mode": apModePage
    })

    Binding {
        target: UiUtils
        property: "theme"
        value: Gui.dark ? (Gui.darkScheme ? UiUtils.withScheme(UiUtils.dark, Gui.darkScheme) : UiUtils.dark)
                        : (Gui.lightScheme ? UiUtils.withScheme(UiUtils.light, Gui.lightScheme) : UiUtils.light)
    }

    Component { id: setupPage; SetupPage {} }
    Component { id: homePage; HomePage { live: false } }
    Component { id: noConnectionPage; NoConnectionPage {} }
    Component { id: settingsPage; SettingsPage {} }
    Component { id: historyPage; TransferHistoryPage {} }
    Component { id: sharePage; ShareIntentPage { live: false } }
    Component { id: apModePage; ApModePage {} }
    // The scanner as the pager shows it, fully on screen; the picture comes from the caller.
    Component {
        id: scannerPage
        QrScannerPage {
            live: false
            controller: QtObject {
                property real position: 0
                function showHome() {}
            }
        }
    }
    Component { id: permissionsSheet; PermissionsSheet { autoClose: false } }
    Component { id: privacySheet; PrivacyPolicySheet {} }
    Component { id: rateDialog; RateAppDialog {} }
    Component { id: getOnOtherSheet; GetOnOtherSheet {} }
    Component { id: fileChoiceSheet; FileChoiceSheet {} }

    Loader {
        id: background
        anchors.fill: parent
        sourceComponent: stage.backgrounds[stage.page] || homePage
        // Popups need the window, which the stage joins once it is fully made.
        onLoaded: Qt.callLater(stage.stageReady)
    }

    PromptHost { anchors.fill: parent }

    // What each page needs once its background is there.
    function stageReady() {
        const item = background.item
        switch (page) {
        case "setup":
            whenSetupReady(item, () => stage.ready = true)
            break
        case "permissions":
            whenSetupReady(item, () => opened(Au.showAuBottomSheet(stage, permissionsSheet, BottomSheetSize.Large)))
            break
        case "privacy":
            whenSetupReady(item, () => opened(Au.showAuBottomSheet(stage, privacySheet, BottomSheetSize.Large)))
            break
        case "request-dialog":
        case "text-dialog":
            // The application asks through its prompter, as a real request would.
            break
        case "rate":
            opened(Au.showAuDialog(stage, rateDialog, 0.25))
            break
        case "get-on-other":
            opened(Au.showAuBottomSheet(stage, getOnOtherSheet, BottomSheetSize.Custom, 310))
            break
        case "file-choice":
            opened(Au.showAuBottomSheet(stage, fileChoiceSheet, BottomSheetSize.Custom, 174))
            break
        case "error-log":
            opened(item.showErrorLog())
            break
        case "reset-confirm":
            opened(item.showResetDialog())
            break
        case "history":
            if (!item.history.loading)
                stage.ready = true
            else
                item.history.loadingChanged.connect(() => stage.ready = !item.history.loading)
            break
        case "home-drag":
            item.dragging = true
            stage.ready = true
            break
        case "toast-kinds":
            toasts.active = true
            stage.ready = true
            break
        default:
            stage.ready = true
        }
    }

    function whenSetupReady(item, then) {
        if (item.setup.ready) {
            then()
            return
        }
        item.setup.stateChanged.connect(function onState() {
            if (!item.setup.ready)
                return
            item.setup.stateChanged.disconnect(onState)
            then()
        })
    }

    function opened(promise) {
        const popup = promise.popup
        popup.openedChanged.connect(() => { if (popup.opened) stage.ready = true })
    }

    // One toast of each kind, each in its own full-size layer shifted up so they do not overlap.
    Loader {
        id: toasts
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            Repeater {
                model: [
                    { kind: 0, text: "Restart Ovra to see changes." },
                    { kind: 1, text: "Device is busy receiving files." },
                    { kind: 2, text: "Permission not granted!" },
                    { kind: 3, text: "Thank you for your support!" }
                ]
                Item {
                    width: stage.width
                    height: stage.height
                    y: -(3 - index) * (stage.width > stage.height ? 48 : 72)
                    AuToast { text: modelData.text; kind: modelData.kind; displayDuration: 1e9 }
                }
            }
        }
    }
}
