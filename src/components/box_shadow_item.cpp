/*
 * Renders each listed shadow by painting the box, grown by its spread and moved by its offset,
 * into an alpha mask the size of the item, blurring that mask with repeated box-blur passes and
 * tinting it with the shadow's colour. paint draws the images in list order, so later shadows land
 * on earlier ones, and every repaint rebuilds every image. The setters store a value, notify and
 * schedule a repaint, while extentOf gives QML the margin the item needs so the blur is not cut
 * off at its edges.
 */
#include "box_shadow_item.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra::ui {
namespace {

struct Shadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
};

// Missing keys read as zero and a missing colour as a default-constructed QColor; a negative blur
// is clamped to 0, while spread may be negative to shrink the box.
Shadow shadowFrom(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return {map.value(QStringLiteral("color")).value<QColor>(),
            QPointF(map.value(QStringLiteral("offsetX")).toReal(), map.value(QStringLiteral("offsetY")).toReal()),
            std::max<qreal>(0, map.value(QStringLiteral("blur")).toReal()),
            map.value(QStringLiteral("spread")).toReal()};
}

// Designers' blur radius to a Gaussian sigma (the convention of CSS and Flutter box shadows).
qreal sigmaFor(qreal blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0; }

// One horizontal or vertical box-blur pass over an alpha plane.
void boxBlur(std::vector<float>& plane, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<float> line(static_cast<size_t>(length));
    // Each output is the mean of 2 * radius + 1 samples; with radius 1, a third of the pixel plus
    // its two neighbours.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? plane[static_cast<size_t>(l * width + i)] : plane[static_cast<size_t>(i * width + l)];
        };
        // Primes the window for i = 0; samples outside the line count as zero, so the blur fades
        // towards the edges instead of clamping.
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        // Slides the window one step, adding the sample entering on the right and dropping the one
        // leaving on the left. Outputs go into line first because later steps still read the
        // unblurred values from the plane.
        for (int i = 0; i < length; ++i) {
            line[static_cast<size_t>(i)] = sum * norm;
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? at(in) : 0.0f) - (out >= 0 ? at(out) : 0.0f);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[static_cast<size_t>(i)];
    }
}

// Three box blurs approximate a Gaussian of the given sigma.
void gaussianBlur(std::vector<float>& plane, int width, int height, qreal sigma)
{
    if (sigma <= 0)
        return;
    // Box radius from sigma, for example blur 10: sigma 6.27, sqrt(4 * 39.36 + 1) - 1 rounds to
    // 12, halved to 6. It is at least 1 for any positive sigma.
    const int box = std::max(1, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) - 1.0) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(plane, width, height, box, true);
        boxBlur(plane, width, height, box, false);
    }
}

QImage shadowImage(const QSize& size, const QRectF& box, qreal radius, const Shadow& shadow)
{
    // An alpha-only image holds just coverage, so the rounded rectangle's antialiased edges become
    // fractional alpha in the mask.
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QRectF shape = box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread)
                                 .translated(shadow.offset);
        // Spread grows the corner radius with the box; a negative spread larger than the radius
        // leaves square corners.
        const qreal r = std::max<qreal>(0, radius + shadow.spread);
        p.drawRoundedRect(shape, r, r);
    }
    const int w = size.width();
    const int h = size.height();
    std::vector<float> plane(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            plane[static_cast<size_t>(y * w + x)] = row[x] / 255.0f;
    }
    gaussianBlur(plane, w, h, sigmaFor(shadow.blur));

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const QColor c = shadow.color;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Blurred coverage is clamped to [0, 1] and scaled by the colour's own alpha, then
            // premultiplied to match the image format.
            const float a = std::clamp(plane[static_cast<size_t>(y * w + x)], 0.0f, 1.0f) * c.alphaF();
            row[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), qRound(a * 255)));
        }
    }
    return out;
}

} // namespace

AuBoxShadow::AuBoxShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void AuBoxShadow::setShadows(const QVariantList& shadows)
{
    // Unlike the other setters this does not compare, so every assignment notifies and repaints.
    m_shadows = shadows;
    emit shadowsChanged();
    update();
}

void AuBoxShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void AuBoxShadow::setInset(qreal inset)
{
    if (qFuzzyCompare(inset, m_inset))
        return;
    m_inset = inset;
    emit insetChanged();
    update();
}

// Reach of one shadow is three sigmas of blur, the positive part of the spread and the larger
// offset component. For blur 10, spread 2, offset (0, 4): 18.82 + 2 + 4 = 24.82, rounded up to 25.
// The widest shadow decides; an empty list gives 0.
qreal AuBoxShadow::extentOf(const QVariantList& shadows)
{
    qreal extent = 0;
    for (const QVariant& value : shadows) {
        const Shadow s = shadowFrom(value);
        const qreal reach = 3 * sigmaFor(s.blur) + std::max<qreal>(0, s.spread)
                            + std::max(std::abs(s.offset.x()), std::abs(s.offset.y()));
        extent = std::max(extent, reach);
    }
    return std::ceil(extent);
}

void AuBoxShadow::paint(QPainter* painter)
{
    // The mask is sized in whole pixels, rounding fractional item sizes up.
    const QSize size(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    if (size.isEmpty())
        return;
    // The box leaves inset on every side; an inset of at least half the width or height leaves
    // nothing to draw.
    const QRectF box(m_inset, m_inset, width() - 2 * m_inset, height() - 2 * m_inset);
    if (box.isEmpty())
        return;
    for (const QVariant& value : m_shadows)
        painter->drawImage(QPointF(0, 0), shadowImage(size, box, m_radius, shadowFrom(value)));
}

} // namespace ovra::ui
