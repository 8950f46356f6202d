import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// Onboarding: an intro while the identity is made, then the device's name to rename, the
// data-collection notice and the button that completes set-up (through the permissions sheet
// on Android).
Rectangle {
    id: page
    objectName: "setupPage"

    readonly property real screenWidth: Window.width
    readonly property real screenHeight: Window.height
    readonly property real sidePadding: 0.085 * screenWidth
    readonly property SetupController setup: Gui.createSetup(page)
    // Rises from 0 to 1 when the page becomes ready; lifts the intro square.
    property real introValue: 0
    property bool introStarted: false
    // The sheet or notice open over the page, if any.
    property var openSheet: null

    color: UiUtils.theme.colors.background

    Component.onCompleted: {
        UiUtils.setNavStatus()
        UiUtils.setNavTransparent()
        setup.begin()
    }

    function showSheet(sheet) {
        const promise = Au.showAuBottomSheet(page, sheet, BottomSheetSize.Large)
        openSheet = promise.popup
        promise.then(() => openSheet = null)
        return promise
    }

    function showPermissions() { return showSheet(permissionsSheet) }
    function showPrivacyPolicy() { return showSheet(privacySheet) }

    function next() {
        if (setup.working)
            return
        if (!setup.onAndroid) {
            setup.finish()
            return
        }
        showPermissions().then(granted => {
            if (granted === true)
                setup.permissionsGranted()
        })
    }

    Component { id: permissionsSheet; PermissionsSheet {} }
    Component { id: privacySheet; PrivacyPolicySheet {} }
    Component { id: homePage; PhonePager {} }

    Connections {
        target: page.setup
        function onStateChanged() {
            if (page.setup.ready && !page.introStarted) {
                page.introStarted = true
                introAnimation.start()
            }
        }
        function onOpenHome(afterOnboarding) {
            Au.pagePush(page, homePage, true, { afterOnboarding: afterOnboarding })
        }
    }

    NumberAnimation {
        id: introAnimation
        target: page
        property: "introValue"
        from: 0
        to: 1
        duration: 800
        easing: AuCurves.overDamped
    }

    // The intro square with the maker's logo, lifted and shrunk once ready.
    Item {
        id: mark
        readonly property real side: 0.22 * page.screenHeight
        width: side
        height: side
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -page.introValue * 250
        scale: page.setup.ready ? 0.66 : 1
        Behavior on scale { NumberAnimation { duration: 800; easing: AuCurves.overDamped } }

        SetupIntro { anchors.fill: parent }

        TintedSvg {
            width: 0.085 * page.screenHeight
            height: width
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 0.01 * page.screenHeight
            visible: page.setup.ready
            source: Gui.makerLogo
            color: UiUtils.theme.colors.onPrimary
        }
    }

    // The name to rename and the platform.
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * page.sidePadding
        spacing: 0.01 * page.screenHeight
        opacity: page.setup.ready ? 1 : 0
        enabled: page.setup.ready
        Behavior on opacity { NumberAnimation { duration: 800 } }

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "bodyLarge"
            text: "tap to rename"
        }

        SetupNameField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            hint: page.setup.generatedName
            maximumLength: page.setup.maxNameLength
            onTextChanged: page.setup.typedName = text
        }

        AuText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "bodyLarge"
            text: page.setup.platformText
        }
    }

    // The button and the data-collection line.
    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 0.05 * page.screenHeight
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * page.sidePadding
        opacity: page.setup.ready ? 1 : 0
        enabled: page.setup.ready
        Behavior on opacity { NumberAnimation { duration: 800 } }

        Item {
            width: parent.width
            height: mainButton.height

            SetupMainButton {
                id: mainButton
                objectName: "mainButton"
                anchors.horizontalCenter: parent.horizontalCenter
                screenWidth: page.screenWidth
                screenHeight: page.screenHeight
                twoStep: page.setup.onAndroid
                working: page.setup.working
                done: page.setup.done
                onTapped: page.next()
            }
        }

        Item { width: 1; height: 0.1 * page.screenHeight }

        AuText {
            id: privacyLine
            objectName: "privacyLine"
            width: parent.width
            opacity: 0.5
            textStyle: "bodyMedium"
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            linkColor: color
            text: "Corvane also periodically collects anonymised error logs and analytics. "
                  + "<a href=\"privacy\"><u>Privacy policy</u></a>"
            onLinkActivated: page.showPrivacyPolicy()

            // The underlined words open the notice; to keyboards and assistive technology the
            // whole line is that link.
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: "Corvane also periodically collects anonymised error logs and analytics. "
                             + "Privacy policy"
            Accessible.focusable: true
            Accessible.onPressAction: page.showPrivacyPolicy()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        page.showPrivacyPolicy()
                }
            }

            HoverHandler {
                cursorShape: privacyLine.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
