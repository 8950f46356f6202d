/*
 * A QML item that shows an SVG in a single colour. setSource reads the file bytes once and keeps
 * them; paint parses them again each time, draws them into an offscreen image at the window's
 * pixel ratio, then fills that image with the colour in source-in mode, which keeps only the
 * shapes' coverage.
 */
#include "ui/common/tinted_svg_item.h"

#include "ui/ui_log.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace ovra::ui {

namespace {
// Logos are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxSvgBytes = 1024 * 1024;
} // namespace

TintedSvgItem::TintedSvgItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TintedSvgItem::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_svg.clear();
    // Local file URLs map to their path and qrc URLs to a ':' resource path, so qrc:/img/a.svg
    // becomes :/img/a.svg; any other scheme gives an empty path and no image.
    const QString path = source.isLocalFile() ? source.toLocalFile()
                         : source.scheme() == QLatin1String("qrc")
                             ? QLatin1Char(':') + source.path()
                             : QString();
    QFile file(path);
    // A missing, unreadable or over-one-megabyte file leaves the item unloaded; only a non-empty
    // source is worth a warning.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() <= kMaxSvgBytes)
        m_svg = file.readAll();
    else if (!source.isEmpty())
        qCWarning(lcUi) << "Cannot read the image" << source.toString();
    emit sourceChanged();
    update();
}

void TintedSvgItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void TintedSvgItem::paint(QPainter* painter)
{
    if (m_svg.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QSvgRenderer renderer(m_svg);
    if (!renderer.isValid())
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A 24 by 24 item at pixel ratio 2 gets a 48 by 48 image, which keeps the edges sharp.
    QImage image((QSizeF(width(), height()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, width(), height()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, width(), height()), m_color);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

} // namespace ovra::ui
