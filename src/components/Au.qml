pragma Singleton
import QtQuick
import Ovra.Components.Native

// Entry points of the component kit that are called rather than placed: toasts, bottom sheets,
// dialogs, page navigation, window size and file glyphs. `context` is any item (or popup, or
// window) of the window concerned.
QtObject {
    id: au

    // The application's main AuStackView; pagePush falls back to it when `context` is not inside
    // a stack view.
    property Item navigator: null

    // Open dialogs, bottom first. Only the top one takes input (see AuDialog).
    property var openDialogs: []
    readonly property var topDialog: openDialogs.length > 0 ? openDialogs[openDialogs.length - 1] : null

    function _dialogOpened(dialog) {
        openDialogs = openDialogs.filter(d => d !== dialog).concat([dialog])
    }
    function _dialogClosed(dialog) {
        if (openDialogs.indexOf(dialog) >= 0)
            openDialogs = openDialogs.filter(d => d !== dialog)
    }

    readonly property Component toastComponent: Component { AuToast {} }
    readonly property Component sheetComponent: Component { AuBottomSheet {} }
    readonly property Component dialogComponent: Component { AuDialog {} }

    function overlayFor(context) { return context ? AuKit.overlayFor(context) : null }
    function getWidth(context) { return context ? AuKit.windowWidth(context) : 0 }
    function getHeight(context) { return context ? AuKit.windowHeight(context) : 0 }
    function isLandscape(context) { return getWidth(context) > getHeight(context) }

    // {glyph, style} for a file extension without the dot (exact, case-sensitive match).
    function getFileIcon(extension) { return AuKit.getFileIcon(extension) }

    readonly property var toastKinds: [
        { glyph: "\uf05a", glyphStyle: "solid" },   // circle-info
        { glyph: "\uf071", glyphStyle: "solid" },   // triangle-exclamation
        { glyph: "\uf057", glyphStyle: "regular" }, // circle-xmark
        { glyph: "\uf00c", glyphStyle: "solid" }    // check
    ]
    readonly property var toastAccents: ["", "#FFCE47", "#FA474A", "#3ECD7A"]

    // Banner, glyph and text colours of a toast kind under `theme`. Neutral toasts invert the
    // scheme; the accents of the other kinds are harmonised with a system-derived scheme.
    function toastColors(kind, theme) {
        const k = Math.max(0, Math.min(3, kind))
        const look = toastKinds[k]
        if (k === 0) {
            return { background: theme.colors.onBackground, foreground: theme.colors.background,
                     glyph: look.glyph, glyphStyle: look.glyphStyle }
        }
        const accent = UiUtils.isBuiltInScheme(theme)
            ? toastAccents[k] : AuKit.harmonize(toastAccents[k], theme.colors.primary)
        return { background: accent, foreground: "#FFFFFF", glyph: look.glyph, glyphStyle: look.glyphStyle }
    }

    // Shows a toast over the window of `context`; fire and forget. Does nothing when `context` is
    // in no window. The toast item is returned for callers that want to observe it.
    function showAuToast(context, text, kind, onPressed) {
        const overlay = overlayFor(context)
        if (!overlay)
            return null
        return toastComponent.createObject(overlay, {
            text: text === undefined || text === null ? "" : String(text),
            kind: kind === undefined ? 0 : kind,
            pressAction: typeof onPressed === "function" ? onPressed : null
        })
    }

    function _openPopup(component, context, properties) {
        const overlay = overlayFor(context)
        if (!overlay)
            return Promise.resolve(undefined)
        const popup = component.createObject(overlay, properties)
        const promise = new Promise(resolve => {
            popup.closed.connect(() => {
                resolve(popup.result)
                popup.destroy()
            })
        })
        promise.popup = popup
        popup.open()
        return promise
    }

    // Opens a modal bottom sheet holding `content` (a Component) at the given BottomSheetSize;
    // `customHeight`, when given, is the card's height. Resolves with the value passed to the
    // sheet's done(value), or undefined when dismissed. The returned promise's `popup` is the sheet.
    function showAuBottomSheet(context, content, size, customHeight, contentProperties) {
        const props = { content: content, size: size === undefined ? BottomSheetSize.Custom : size,
                        contentProperties: contentProperties || {} }
        if (customHeight !== undefined && customHeight !== null)
            props.customHeight = customHeight
        return _openPopup(sheetComponent, context, props)
    }

    // Opens a modal dialog (dimmed barrier, a tap outside closes it) whose frame is an AuDialog of
    // the given height fraction holding `content` (a Component). Resolves like showAuBottomSheet.
    function showAuDialog(context, content, heightFraction, contentProperties) {
        return _openPopup(dialogComponent, context, {
            content: content, heightFraction: heightFraction,
            contentProperties: contentProperties || {}
        })
    }

    function _stackViewOf(context) {
        for (let o = context; o; o = o.parent) {
            if (typeof o.push === "function" && typeof o.pop === "function"
                    && typeof o.replace === "function" && o.depth !== undefined)
                return o
        }
        return navigator
    }

    // Pushes `page` (a Component, URL or Item) onto the stack view of `context`. With `eraseRoute`
    // true the page replaces the whole history and there is nothing to go back to.
    // Returns the page item, or null when there is no stack view.
    function pagePush(context, page, eraseRoute, properties) {
        const stack = _stackViewOf(context)
        if (!stack)
            return null
        return eraseRoute === true ? stack.replace(null, page, properties || {})
                                   : stack.push(page, properties || {})
    }
}
