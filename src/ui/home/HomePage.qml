import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// A plain home page that says which device this is, until the real home screen replaces it.
// Like the real one it starts the network services, invites the user to install elsewhere
// right after onboarding on a phone, and otherwise may ask for a review.
Rectangle {
    id: page
    objectName: "homePage"

    property bool afterOnboarding: false
    // Off where a still picture is taken: no services and no prompt of its own then.
    property bool live: true

    color: UiUtils.theme.colors.background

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

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * 0.085 * Window.width
        spacing: 8

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: "This device is"
        }

        AuText {
            objectName: "deviceName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "displayLarge"
            text: Gui.deviceName()
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "bodyLarge"
            opacity: 0.5
            text: Gui.platformName
        }
    }
}
