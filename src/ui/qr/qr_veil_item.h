/*
 * Declares a painted item usable from QML whose one property is the colour the veil is filled
 * with. That colour starts as black at alpha 168 of 255, so what lies behind the veil shows
 * through dimmed.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>

namespace ovra::ui {

// Paints the scanner's veil (qrViewClip) in one colour.
class QrVeilItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit QrVeilItem(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor m_color = QColor(0, 0, 0, 168);
};

} // namespace ovra::ui
