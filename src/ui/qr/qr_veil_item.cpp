/*
 * Paints the veil path for the current size in the chosen colour with antialiasing, repainting
 * only when the colour actually changes.
 */
#include "ui/qr/qr_veil_item.h"

#include "ui/qr/qr_view_clip.h"

#include <QPainter>

namespace ovra::ui {

QrVeilItem::QrVeilItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrVeilItem::setColor(const QColor& color)
{
    // Equal colours return early: no signal, no repaint.
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void QrVeilItem::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(qrViewClip(size()), m_color);
}

} // namespace ovra::ui
