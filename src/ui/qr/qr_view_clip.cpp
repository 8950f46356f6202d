/*
 * For an 800x900 page the window's side is 300 and it sits at (250, 300); the even-odd overlap
 * leaves it unfilled.
 */
#include "ui/qr/qr_view_clip.h"

namespace ovra::ui {

QPainterPath qrViewClip(const QSizeF& size)
{
    const qreal side = size.height() / 3;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side),
                        22, 22);
    path.addRect(QRectF(QPointF(0, 0), size));
    return path;
}

} // namespace ovra::ui
