import QtQuick
import Ovra.Components.Native

// A transient banner at the bottom centre of its parent (the window overlay). Created by
// Au.showAuToast; slides up on the next event-loop turn, slides back down `displayDuration` ms
// later, and removes itself once out of sight. Swipe sideways to dismiss it early; a tap runs the
// press animation and then `pressAction`.
Item {
    id: toast
    objectName: "auToast"

    property string text
    property int kind: 0                // 0 neutral, 1 warning, 2 error, 3 success
    property var pressAction: null
    property int displayDuration: 3000

    // The visibility flag: false at creation, true one event-loop turn later, false again after
    // displayDuration. `slide` follows it (1 shown, 0 hidden) along a spring curve.
    property bool shown: false
    property real slide: 0
    property real swipeOffset: 0
    readonly property bool dismissed: internal.dismissed

    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property bool landscape: screenWidth > screenHeight
    readonly property var colors: Au.toastColors(kind, UiUtils.theme)

    width: landscape ? [...text].length * 15 : screenWidth * 0.8
    height: landscape ? 36 : 58
    x: (screenWidth - width) / 2 + swipeOffset
    y: screenHeight - 0.03 * screenHeight - height + (1 - slide) * 200
    z: 2000000

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    QtObject {
        id: internal
        property bool everShown: false
        property bool dismissed: false
    }

    Component.onCompleted: Qt.callLater(toast.show)

    function show() {
        if (internal.dismissed)
            return
        shown = true
        hideTimer.start()
    }

    onShownChanged: {
        if (shown)
            internal.everShown = true
        slideAnimation.to = shown ? 1 : 0
        slideAnimation.restart()
    }

    Timer {
        id: hideTimer
        interval: toast.displayDuration
        onTriggered: toast.shown = false
    }

    NumberAnimation {
        id: slideAnimation
        target: toast
        property: "slide"
        duration: 1000
        easing: AuCurves.criticallyDamped
        onFinished: if (!toast.shown && internal.everShown) toast.remove()
    }

    function remove() {
        internal.dismissed = true
        hideTimer.stop()
        toast.destroy()
    }

    NumberAnimation {
        id: swipeAway
        target: toast
        property: "swipeOffset"
        duration: 200
        easing.type: Easing.OutCubic
        onFinished: toast.remove()
    }

    NumberAnimation {
        id: swipeBack
        target: toast
        property: "swipeOffset"
        to: 0
        duration: 200
        easing.type: Easing.OutCubic
    }

    DragHandler {
        id: swipe
        target: null
        yAxis.enabled: false
        onTranslationChanged: if (active) toast.swipeOffset = translation.x
        onActiveChanged: {
            if (active)
                return
            if (Math.abs(toast.swipeOffset) > toast.width * 0.4) {
                swipeAway.to = toast.swipeOffset > 0 ? toast.screenWidth : -toast.screenWidth - toast.width
                swipeAway.restart()
            } else {
                swipeBack.restart()
            }
        }
    }

    AuBouncer {
        id: bouncer
        anchors.fill: parent
        // A banner without an action is not a button; a banner does not take the Tab order.
        accessibleName: toast.text
        activeFocusOnTab: false
        Accessible.ignored: typeof toast.pressAction !== "function"
        onTapped: if (typeof toast.pressAction === "function") toast.pressAction()

        AuShadow {
            anchors.fill: parent
            radius: 14
            shadows: [{ color: Qt.rgba(0, 0, 0, 0.05), offsetX: -4, offsetY: 13, blur: 13, spread: -1 }]
        }

        Rectangle {
            id: banner
            anchors.fill: parent
            radius: 14
            color: toast.colors.background

            Row {
                id: row
                readonly property real padding: (toast.landscape ? 0.03 : 0.085) * toast.screenWidth
                readonly property real gap: (toast.landscape ? 0.01 : 0.03) * toast.screenWidth
                anchors.centerIn: parent
                spacing: gap

                AuGlyph {
                    id: glyph
                    objectName: "toastGlyph"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: toast.colors.glyph
                    glyphStyle: toast.colors.glyphStyle
                    size: 0.015 * toast.screenHeight
                    color: toast.colors.foreground
                }

                AuText {
                    id: label
                    objectName: "toastLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: "bodyMedium"
                    text: toast.text
                    color: toast.colors.foreground
                    // One line: the style's extra leading would sit below the text and lift it
                    // above the glyph's centre.
                    lineHeight: 1
                    width: Math.min(implicitWidth,
                                    Math.max(0, banner.width - 2 * row.padding - glyph.width - row.gap))
                }
            }
        }
    }
}
