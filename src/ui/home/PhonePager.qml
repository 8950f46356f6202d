import QtQuick
import Ovra.Components
import Ovra.Ui
import Ovra.Ui.Native

// The home screen as the shell places it: on phones a two-page horizontal pager, the QR scanner
// first and the home content second (where it opens); on desktops the home content alone.
// `position` runs from 0 (scanner) to 1 (home); the scanner follows it and is made only while
// it is at least partly on screen, so each visit starts it afresh. The home page is kept
// alive the whole time.
Item {
    id: pager
    objectName: "phonePager"

    property bool afterOnboarding: false
    property bool live: true
    readonly property bool paged: Gui.isPhone
    readonly property real position: !paged || flick.width <= 0 ? 1 : flick.contentX / flick.width
    readonly property Item homePage: home
    // The page the pager is at or on its way to.
    property int currentPage: 1

    // Slides to `page` (0 scanner, 1 home) over `duration` ms, along an over-damped spring or
    // an ease-in-out cubic curve.
    function animateToPage(page, duration, spring) {
        if (!paged)
            return
        springSlide.stop()
        cubicSlide.stop()
        currentPage = page
        const slide = spring ? springSlide : cubicSlide
        slide.to = page * flick.width
        slide.duration = duration
        slide.start()
    }
    function showScanner() { animateToPage(0, 800, true) }
    function showHome() { animateToPage(1, 800, false) }

    // Arrow keys turn the pages where a keyboard exists.
    Keys.onLeftPressed: (event) => { if (paged) { showScanner(); event.accepted = true } }
    Keys.onRightPressed: (event) => { if (paged) { showHome(); event.accepted = true } }

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: pager.paged
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: pager.paged ? 2 * width : width
        contentHeight: height
        contentX: pager.paged ? width : 0
        clip: true

        // The page keeps its place when the window changes size.
        onWidthChanged: {
            if (pager.paged && !springSlide.running && !cubicSlide.running)
                contentX = pager.currentPage * width
        }
        // A swipe lands on the nearer page.
        onMovementEnded: pager.animateToPage(contentX < width / 2 ? 0 : 1, 300, false)

        NumberAnimation { id: springSlide; target: flick; property: "contentX"; easing: AuCurves.overDamped }
        NumberAnimation { id: cubicSlide; target: flick; property: "contentX"; easing.type: Easing.InOutCubic }

        Loader {
            id: scanner
            objectName: "scannerLoader"
            x: 0
            width: flick.width
            height: flick.height
            active: pager.paged && pager.position < 0.999
            sourceComponent: QrScannerPage { controller: pager; live: pager.live }
        }

        HomePage {
            id: home
            x: pager.paged ? flick.width : 0
            width: flick.width
            height: flick.height
            // Hidden (its state kept) while the scanner fills the screen: nothing behind the
            // camera takes the keyboard focus or is announced.
            visible: !pager.paged || pager.position > 0.001
            afterOnboarding: pager.afterOnboarding
            live: pager.live
            onScannerRequested: pager.showScanner()
        }
    }
}
