/*
 * Encodes the text into a grid of dark and light modules once, in setText, and paints that cached
 * grid, so a repaint never re-encodes. paint draws each dark module as a square, except in the
 * three finder corners, where it draws a ring and a dot instead. A text that cannot be encoded
 * leaves a size of 0, so paint draws nothing and module answers false everywhere.
 */
#include "ui/home/qr_code_item.h"

#include "ui/ui_log.h"

#include <QPainter>

#include <qrcodegen.hpp>

namespace ovra::ui {

namespace {

// Finder patterns in a QR code are 7 by 7 modules.
constexpr int kFinderModules = 7;

} // namespace

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrCodeItem::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Old modules are dropped first, so a failed encoding never leaves the previous code showing.
    m_size = 0;
    m_modules.clear();
    if (!text.isEmpty()) {
        try {
            const auto code = qrcodegen::QrCode::encodeText(text.toUtf8().constData(),
                                                            qrcodegen::QrCode::Ecc::LOW);
            m_size = code.getSize();
            m_modules.resize(m_size * m_size);
            for (int y = 0; y < m_size; ++y)
                for (int x = 0; x < m_size; ++x)
                    m_modules[y * m_size + x] = code.getModule(x, y);
        } catch (const qrcodegen::data_too_long& error) {
            qCWarning(lcUi) << "No QR code for a text this long:" << error.what();
        }
    }
    emit textChanged();
    update();
}

void QrCodeItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

bool QrCodeItem::module(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_modules[y * m_size + x];
}

bool QrCodeItem::inFinder(int x, int y, int size)
{
    // Only the top-left, top-right and bottom-left corners hold finders; the bottom-right corner
    // is ordinary data.
    const bool left = x < kFinderModules, top = y < kFinderModules;
    const bool right = x >= size - kFinderModules, bottom = y >= size - kFinderModules;
    return (left && top) || (right && top) || (left && bottom);
}

void QrCodeItem::paint(QPainter* painter)
{
    if (m_size == 0)
        return;
    // Cells are square and fit the shorter side: a 21-module code in a 300 by 210 item gets cells
    // of 10, drawn from the top-left corner.
    const qreal cell = std::min(width(), height()) / m_size;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (m_modules[y * m_size + x] && !inFinder(x, y, m_size))
                painter->drawRect(QRectF(x * cell, y * cell, cell, cell));
        }
    }
    // Finder patterns as a ring of one module around a dot of three.
    const QPointF corners[] = {{0, 0}, {qreal(m_size - kFinderModules), 0}, {0, qreal(m_size - kFinderModules)}};
    for (const QPointF& corner : corners) {
        const QRectF box(corner * cell, QSizeF(kFinderModules * cell, kFinderModules * cell));
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_color, cell));
        // A pen one cell wide is centred on the outline, so an inset of half a cell keeps the ring
        // inside the 7-cell box.
        painter->drawEllipse(box.adjusted(cell / 2, cell / 2, -cell / 2, -cell / 2));
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        // Insetting the 7-cell box by 2 cells on each side leaves a 3-cell dot, with a one-cell
        // gap to the ring.
        painter->drawEllipse(box.adjusted(2 * cell, 2 * cell, -2 * cell, -2 * cell));
    }
}

} // namespace ovra::ui
