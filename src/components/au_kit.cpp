/*
 * Resolves the window behind whatever QML object a helper is called with, and forwards glyph
 * lookup and colour harmonisation to their C++ implementations. windowOf is the shared step:
 * overlayFor, windowWidth and windowHeight all go through it, so each yields null or 0 for an
 * object that is in no window.
 */
#include "au_kit.h"

#include "color_harmonizer.h"
#include "services/file_icon.h"

#include <QQuickWindow>

namespace ovra::ui {
namespace {

QQuickWindow* windowOf(QObject* context)
{
    // A null context gives null, and so does any object that is not a window, not an item and has
    // no contentItem property holding an item.
    if (!context)
        return nullptr;
    if (auto* window = qobject_cast<QQuickWindow*>(context))
        return window;
    if (auto* item = qobject_cast<QQuickItem*>(context))
        return item->window();
    // A Popup is a plain QObject; its content item lives in the window's overlay.
    if (auto* content = context->property("contentItem").value<QQuickItem*>())
        return content->window();
    return nullptr;
}

} // namespace

QQuickItem* AuKit::overlayFor(QObject* context) const
{
    QQuickWindow* window = windowOf(context);
    return window ? window->contentItem() : nullptr;
}

qreal AuKit::windowWidth(QObject* context) const
{
    QQuickItem* overlay = overlayFor(context);
    return overlay ? overlay->width() : 0;
}

qreal AuKit::windowHeight(QObject* context) const
{
    QQuickItem* overlay = overlayFor(context);
    return overlay ? overlay->height() : 0;
}

QVariantMap AuKit::getFileIcon(const QString& extension) const
{
    const services::FileGlyph glyph = services::getFileIcon(extension);
    // Any style other than Solid is reported as "regular".
    return {{QStringLiteral("glyph"), glyph.text()},
            {QStringLiteral("style"), glyph.style == services::GlyphStyle::Solid
                                          ? QStringLiteral("solid")
                                          : QStringLiteral("regular")}};
}

QColor AuKit::harmonize(const QColor& design, const QColor& source) const
{
    return ovra::ui::harmonize(design, source);
}

} // namespace ovra::ui
