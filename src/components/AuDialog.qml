import QtQuick
import Ovra.Components.Native
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The centred dialog frame: a surface-coloured card, radius 22, whose height is a fraction of the
// window height (plus 0.15 of it in landscape). Modal with a dimmed barrier; a tap outside or
// Escape closes it. Content goes in as children or as a `content` Component; a content item that
// declares `property var dialog` gets this dialog and can call dialog.done(value).
// Dialogs stack in the order they open and only the one on top takes input: the ones beneath
// are disabled, so a tap or a key never reaches a hidden button under the same spot. To assistive
// technology the card is a Dialog named `accessibleName` (taken from the content's
// `accessibleName` when it declares one).
Popup {
    id: dialog

    property real heightFraction: 0.25
    property Component content: null
    property var contentProperties: ({})
    property var result: undefined
    property string accessibleName: ""
    readonly property bool onTop: Au.topDialog === dialog

    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property bool landscape: screenWidth > screenHeight
    readonly property real sideMargin: (landscape ? 0.22 : 0.085) * screenWidth
    readonly property Item contentObject: internal.item

    function done(value) {
        result = value
        close()
    }

    modal: true
    dim: true
    // Escape (the desktop's back action) reaches only a popup that has the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.max(0, screenWidth - 2 * sideMargin)
    height: heightFraction * screenHeight + (landscape ? 0.15 * screenHeight : 0)
    x: (screenWidth - width) / 2
    y: (screenHeight - height) / 2
    transformOrigin: Popup.Center
    leftPadding: (landscape ? 0.03 : 0.05) * screenWidth
    rightPadding: leftPadding
    topPadding: landscape ? 0.03 * screenHeight : 0.05 * screenWidth
    bottomPadding: topPadding

    enter: Transition {
        NumberAnimation {
            property: "scale"
            from: 0
            to: 1
            duration: 800
            easing: AuCurves.criticallyDamped
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    onAboutToShow: {
        opacity = 1
        Au._dialogOpened(dialog)
    }
    onAboutToHide: Au._dialogClosed(dialog)
    Component.onDestruction: Au._dialogClosed(dialog)

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    background: Rectangle {
        color: UiUtils.theme.colors.surface
        radius: 22
    }

    // Content is clipped to the card's padded area, which keeps it clear of the rounded corners.
    contentItem: Item {
        id: body
        clip: true
        enabled: dialog.onTop
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.accessibleName
    }

    QtObject {
        id: internal
        property Item item: null
    }

    Component.onCompleted: {
        if (!content)
            return
        internal.item = content.createObject(body, contentProperties)
        if (!internal.item)
            return
        if ("dialog" in internal.item)
            internal.item.dialog = dialog
        if ("accessibleName" in internal.item)
            dialog.accessibleName = Qt.binding(() => internal.item ? internal.item.accessibleName : "")
        internal.item.width = Qt.binding(() => body.width)
        internal.item.height = Qt.binding(() => body.height)
    }
}
