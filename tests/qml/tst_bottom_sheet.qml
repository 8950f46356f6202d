import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "AuBottomSheet"
    width: 400
    height: 800
    visible: true
    when: windowShown

    // The window the sheet measures itself against.
    Item { id: screen; width: 400; height: 800 }

    Component { id: sheetComponent; AuBottomSheet { parent: screen } }

    Component {
        id: content
        Item {
            property var sheet
            property string greeting
        }
    }

    function test_card_height_data() {
        return [
            { tag: "Small", size: BottomSheetSize.Small, custom: undefined, height: 120 },
            { tag: "Medium", size: BottomSheetSize.Medium, custom: undefined, height: 264 },
            { tag: "MidLarge", size: BottomSheetSize.MidLarge, custom: undefined, height: 400 },
            { tag: "Large", size: BottomSheetSize.Large, custom: undefined, height: 528 },
            { tag: "Custom 310", size: BottomSheetSize.Custom, custom: 310, height: 310 },
            { tag: "Custom 174", size: BottomSheetSize.Custom, custom: 174, height: 174 },
            // A given customHeight wins over the size class.
            { tag: "Medium with customHeight 200", size: BottomSheetSize.Medium, custom: 200, height: 200 },
            // Nothing to measure: height 0, only the padding of the card shows.
            { tag: "Custom without height", size: BottomSheetSize.Custom, custom: undefined, height: 0 }
        ]
    }
    function test_card_height(data) {
        const props = { size: data.size, keyboardHeight: 0 }
        if (data.custom !== undefined)
            props.customHeight = data.custom
        const sheet = createTemporaryObject(sheetComponent, tc, props)
        compare(sheet.sheetHeight, data.height)
        compare(sheet.card.height, Math.max(data.height, 44))
        compare(sheet.card.x, 22)
        compare(sheet.card.width, 400 - 44)
        compare(sheet.cardBottomMargin, 22)
        compare(sheet.height, sheet.card.height + 22 + 22)
    }

    function test_keyboard_raises_the_card() {
        const sheet = createTemporaryObject(sheetComponent, tc, { size: BottomSheetSize.Medium, keyboardHeight: 0 })
        sheet.open()
        tryCompare(sheet, "opened", true, 2000)
        const restingY = sheet.y
        compare(restingY + sheet.height, 800)
        sheet.keyboardHeight = 300
        compare(sheet.cardBottomMargin, 322)
        compare(sheet.height, 264 + 22 + 322)
        // The card sits 322 above the bottom edge of the window.
        compare(800 - (sheet.y + sheet.card.y + sheet.card.height), 322)
        sheet.keyboardHeight = 0
        compare(800 - (sheet.y + sheet.card.y + sheet.card.height), 22)
    }

    function test_size_names() {
        const sheet = createTemporaryObject(sheetComponent, tc)
        compare(sheet.sizeName(BottomSheetSize.Medium), "BottomSheetSize.Medium")
        compare(sheet.sizeName(BottomSheetSize.MidLarge), "BottomSheetSize.MidLarge")
        compare(sheet.sizeName(BottomSheetSize.Custom), "BottomSheetSize.Custom")
    }

    function test_show_resolves_with_the_closing_value() {
        let result = "pending"
        const promise = Au.showAuBottomSheet(tc, content, BottomSheetSize.Large, undefined, { greeting: "hi" })
        promise.then(value => result = value)
        const sheet = promise.popup
        tryCompare(sheet, "opened", true, 2000)
        compare(sheet.sheetHeight, 0.66 * tc.height)
        compare(sheet.contentObject.greeting, "hi")
        compare(sheet.contentObject.sheet, sheet)
        sheet.contentObject.sheet.done("chosen")
        tryVerify(() => result === "chosen", 2000)
    }

    function test_dismiss_resolves_with_nothing() {
        let result = "pending"
        const promise = Au.showAuBottomSheet(tc, content, BottomSheetSize.Custom, 174)
        promise.then(value => result = value)
        tryCompare(promise.popup, "opened", true, 2000)
        compare(promise.popup.sheetHeight, 174)
        // A tap on the dimmed barrier above the sheet dismisses it.
        mouseClick(tc, 200, 20)
        tryVerify(() => result === undefined, 2000)
    }

    function test_without_window_resolves_at_once() {
        let result = "pending"
        Au.showAuBottomSheet(null, content, BottomSheetSize.Small).then(value => result = value)
        tryVerify(() => result === undefined, 1000)
    }

    // Escape is the desktop's back action: it closes a dismissible sheet (it never reached the
    // sheet, which did not take the keyboard focus) and leaves one that may not be dismissed.
    function test_escape_is_back_data() {
        return [ { tag: "dismissible", dismissible: true }, { tag: "not dismissible", dismissible: false } ]
    }
    function test_escape_is_back(data) {
        let result = "pending"
        const promise = Au.showAuBottomSheet(tc, content, BottomSheetSize.Medium)
        promise.then(value => result = value)
        const sheet = promise.popup
        sheet.dismissible = data.dismissible
        tryCompare(sheet, "opened", true, 2000)
        keyClick(Qt.Key_Escape)
        if (data.dismissible) {
            tryVerify(() => result === undefined, 2000)
        } else {
            wait(100)
            verify(sheet.opened)
            sheet.done(false)
            tryVerify(() => result === false, 2000)
        }
    }
}
