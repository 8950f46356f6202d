#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>

namespace ovra::ui {

// The C++ side of the kit's QML helpers: where an item's window overlay is, how large the window
// is, the file glyph table and colour harmonisation.
class AuKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The top-level item of the window that `context` (an item, a window or a popup) is shown in;
    // null when it is in no window.
    Q_INVOKABLE QQuickItem* overlayFor(QObject* context) const;
    Q_INVOKABLE qreal windowWidth(QObject* context) const;
    Q_INVOKABLE qreal windowHeight(QObject* context) const;

    // {glyph: one-character text, style: "solid" | "regular"}.
    Q_INVOKABLE QVariantMap getFileIcon(const QString& extension) const;

    Q_INVOKABLE QColor harmonize(const QColor& design, const QColor& source) const;
};

} // namespace ovra::ui
