import QtQuick
import Ovra.Components

// The onboarding button: "Next" (phones, two steps) or "Finish". While working it shrinks to a
// circle holding a spinner, which becomes a check mark when done.
AuBouncer {
    id: button

    property bool twoStep: false
    property bool working: false
    property bool done: false
    property real screenWidth: 0
    property real screenHeight: 0

    Accessible.role: Accessible.Button

    accessibleName: working ? "" : (twoStep ? "Next" : "Finish")
    focusRadius: 22
    height: 0.075 * screenHeight
    width: working ? height : (twoStep ? 0.66 : 0.33) * screenWidth
    Behavior on width { NumberAnimation { duration: 250; easing: AuCurves.overDamped } }

    Rectangle {
        width: button.width
        height: button.height
        radius: 22
        color: UiUtils.theme.colors.primary

        AuText {
            anchors.centerIn: parent
            visible: !button.working
            textStyle: "bodyLarge"
            text: button.twoStep ? "Next" : "Finish"
            color: UiUtils.theme.colors.onPrimary
            lineHeight: 1
        }

        AuSpinner {
            anchors.centerIn: parent
            visible: button.working && !button.done
            size: 22
            color: UiUtils.theme.colors.onPrimary
        }

        AuGlyph {
            anchors.centerIn: parent
            visible: button.done
            glyph: "\uf058" // circle-check
            size: 22
            color: UiUtils.theme.colors.onPrimary
        }
    }
}
