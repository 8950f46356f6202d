import QtQuick
import QtQuick.Dialogs
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The main screen: this device's identity and pairing code, the discovered devices and their
// send buttons, discovery, the receiving and attached-files panels, in a portrait or a
// three-column landscape layout. The whole screen takes files dropped from the desktop.
// When it opens it starts the network services, invites the user to install elsewhere right
// after onboarding on a phone, and otherwise may ask for a review.
Rectangle {
    id: page
    objectName: "homePage"

    property bool afterOnboarding: false
    // Off where a still picture is taken: no services and no prompt of its own then.
    property bool live: true
    property bool dragging: false
    readonly property HomeModel home: Gui.createHome(page)
    readonly property bool landscape: width > height

    color: {
        const background = UiUtils.theme.colors.background
        if (home.translucentWindow && Gui.platformName === "Windows")
            return UiUtils.alpha(background, 0)
        if (home.translucentWindow && Gui.platformName === "MacOS")
            return UiUtils.alpha(background, 0.33)
        return background
    }

    Component { id: getOnOther; GetOnOtherSheet {} }
    Component { id: rateApp; RateAppDialog {} }

    Component.onCompleted: {
        if (!live)
            return
        Gui.startNetworkServices()
        if (afterOnboarding) {
            sheetTimer.start()
        } else {
            const rate = Gui.createRateApp(page)
            if (rate.shouldShow())
                Au.showAuDialog(page, rateApp, 0.25)
        }
    }

    Timer {
        id: sheetTimer
        interval: 1000
        onTriggered: Au.showAuBottomSheet(page, getOnOther, BottomSheetSize.Custom, 310)
    }

    function openSettings() {
        Au.pagePush(page, Qt.resolvedUrl("../settings/SettingsPage.qml"))
    }

    function showGroupSelector() {
        Au.showAuToast(page, "Coming soon!", 0)
    }

    // The QR scanner page of phones; the pager that holds it is not part of this screen yet.
    signal scannerRequested()
    function openScanner() {
        scannerRequested()
    }

    // The desktop's open-file dialog, for a tile that has nothing attached to send.
    property var pickingTile: null
    function pickFiles(tileModel) {
        pickingTile = tileModel
        fileDialog.open()
    }
    FileDialog {
        id: fileDialog
        title: "Select files"
        fileMode: FileDialog.OpenFiles
        onAccepted: {
            if (page.pickingTile)
                page.pickingTile.sendPicked(selectedFiles)
            page.pickingTile = null
        }
        onRejected: page.pickingTile = null
    }

    // Drops from a file manager; phones ignore drags.
    DropArea {
        id: drop
        objectName: "homeDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (event) => { if (Gui.isDesktop) page.dragging = true }
        onExited: page.dragging = false
        onDropped: (event) => page.dropUrls(event.urls)
    }

    function dropUrls(urls) {
        dragging = false
        if (!Gui.isDesktop)
            return
        if (!home.dropFiles(urls))
            Au.showAuToast(page, home.tooManyFilesText, 0)
    }

    Loader {
        id: content
        anchors.fill: parent
        anchors.topMargin: Gui.isPhone ? 24 : 0
        sourceComponent: page.landscape ? landscapeLayout : portraitLayout
    }
    // The layouts name this page `page` too; they get it through another name.
    readonly property Item homeItem: page
    Component { id: portraitLayout; HomePortrait { page: homeItem; home: homeItem.home } }
    Component { id: landscapeLayout; HomeLandscape { page: homeItem; home: homeItem.home } }

    Rectangle {
        objectName: "dragVeil"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.66)
        opacity: page.dragging ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    Loader {
        anchors.fill: parent
        active: page.dragging
        sourceComponent: DropBadge { screenHeight: page.height }
    }
}
