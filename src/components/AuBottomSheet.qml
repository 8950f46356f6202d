import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// A modal bottom sheet: a card of a BottomSheetSize height class (fractions of the window height)
// or of `customHeight`, with a 22 margin all round that grows by the on-screen keyboard's height
// at the bottom. Content goes in as children or as a `content` Component; a content item that
// declares `property var sheet` gets this sheet and can call sheet.done(value). With
// `dismissible` false, neither the back action, a tap outside nor a drag closes it; only done().
Popup {
    id: sheet

    property int size: BottomSheetSize.Medium
    property var customHeight: undefined
    property Component content: null
    property var contentProperties: ({})
    property var result: undefined
    property bool dismissible: true
    property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property real margin: 22
    readonly property real sheetHeight: heightFor(size, screenHeight, customHeight)
    readonly property real cardBottomMargin: keyboardHeight + margin
    readonly property Item card: cardItem
    readonly property Item contentObject: internal.item

    // Slides the sheet in from the bottom edge (0 hidden, 1 open); a downward drag adds dragOffset.
    property real slide: 0
    property real dragOffset: 0

    function heightFor(sizeClass, height, custom) {
        if (custom !== undefined && custom !== null)
            return custom
        switch (sizeClass) {
        case BottomSheetSize.Small: return 0.15 * height
        case BottomSheetSize.Medium: return 0.33 * height
        case BottomSheetSize.MidLarge: return 0.5 * height
        case BottomSheetSize.Large: return 0.66 * height
        default: return 0
        }
    }

    function sizeName(sizeClass) {
        const names = ["Small", "Medium", "MidLarge", "Large", "Custom"]
        return "BottomSheetSize." + (names[sizeClass] || "Custom")
    }

    // Closes the sheet with a result.
    function done(value) {
        result = value
        close()
    }

    modal: true
    dim: true
    // Escape (the desktop's back action) reaches only a popup that has the focus.
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    padding: 0
    topPadding: 2 * margin
    leftPadding: 2 * margin
    rightPadding: 2 * margin
    bottomPadding: cardBottomMargin + margin
    x: 0
    width: screenWidth
    height: cardItem.height + margin + cardBottomMargin
    y: screenHeight - height * slide + dragOffset

    enter: Transition {
        NumberAnimation { property: "slide"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 0; duration: 250; easing.type: Easing.InCubic }
    }
    onClosed: dragOffset = 0

    // The style's own barrier is a half-transparent grey that lightens a dark page; this one dims.
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    background: Item {
        // Top corners rounded, bottom corners square.
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: UiUtils.theme.colors.background
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Math.min(parent.height, 22)
            color: UiUtils.theme.colors.background
        }
        Rectangle {
            id: cardItem
            x: sheet.margin
            y: sheet.margin
            width: Math.max(0, sheet.width - 2 * sheet.margin)
            // A card of height 0 still shows its padding.
            height: Math.max(sheet.sheetHeight, 2 * sheet.margin)
            radius: 22
            color: UiUtils.theme.colors.background
        }
        DragHandler {
            target: null
            enabled: sheet.dismissible
            xAxis.enabled: false
            onTranslationChanged: if (active) sheet.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return
                if (sheet.dragOffset > sheet.height / 3)
                    sheet.close()
                else
                    sheet.dragOffset = 0
            }
        }
    }

    contentItem: Item {
        id: body
        clip: true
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
        if ("sheet" in internal.item)
            internal.item.sheet = sheet
        internal.item.width = Qt.binding(() => body.width)
        internal.item.height = Qt.binding(() => body.height)
    }
}
