import QtQuick
import QtQuick.Controls.Basic
import Ovra.Components.Native

// The application's page stack: pages slide in from the right edge while the page beneath
// drifts a third to the left (the iOS page transition), covered pages stay alive, and a swipe
// from the left edge goes back. Use Au.pagePush to navigate.
StackView {
    id: stack

    readonly property int transitionDuration: 400

    component Slide: XAnimator {
        duration: stack.transitionDuration
        easing: AuCurves.fastLinearToSlowEaseIn
    }

    pushEnter: Transition { Slide { from: stack.width; to: 0 } }
    pushExit: Transition { Slide { from: 0; to: -stack.width / 3 } }
    popEnter: Transition { Slide { from: -stack.width / 3; to: 0 } }
    popExit: Transition { Slide { to: stack.width } }
    replaceEnter: Transition { Slide { from: stack.width; to: 0 } }
    replaceExit: Transition { Slide { from: 0; to: -stack.width / 3 } }

    // Back gesture: a drag that starts at the left edge moves the page with the finger and pops
    // it when released past a third of the width.
    Item {
        id: edge
        z: 1000
        width: 20
        height: parent.height
        enabled: stack.depth > 1 && !stack.busy

        DragHandler {
            id: backSwipe
            target: null
            yAxis.enabled: false
            onTranslationChanged: {
                if (active && stack.currentItem)
                    stack.currentItem.x = Math.max(0, translation.x)
            }
            onActiveChanged: {
                if (active || !stack.currentItem)
                    return
                if (stack.currentItem.x > stack.width / 3)
                    stack.pop()
                else
                    settle.restart()
            }
        }

        NumberAnimation {
            id: settle
            target: stack.currentItem
            property: "x"
            to: 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }
}
