/*
 * Holds the latest picture and paints it scaled to cover the whole item, centred, so any overflow
 * is cropped equally on both sides; a new picture signals and repaints.
 */
#include "ui/qr/camera_view_item.h"

#include <QPainter>

namespace ovra::ui {

CameraViewItem::CameraViewItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
}

void CameraViewItem::setImage(const QImage& image)
{
    m_image = image;
    emit imageChanged();
    update();
}

void CameraViewItem::paint(QPainter* painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF target = size();
    QSizeF scaled = m_image.size();
    scaled.scale(target, Qt::KeepAspectRatioByExpanding);
    // For example, a 640x480 picture in a 300x300 item scales to 400x300 and is placed at x = -50,
    // cropping fifty pixels on each side.
    const QRectF place((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2,
                       scaled.width(), scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(place, m_image);
}

} // namespace ovra::ui
