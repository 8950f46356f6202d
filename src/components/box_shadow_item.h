#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace ovra::ui {

// Draws box shadows (colour, offset, blur radius, spread) of a rounded rectangle, the way card
// shadows are specified by designers. The box sits `inset` pixels inside this item on every side,
// so the item must be larger than the box by the blur and offset it draws into (AuShadow.qml
// computes that). Plain QPainter work, so it renders with every scene-graph backend.
class AuBoxShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Each entry: {color, offsetX, offsetY, blur, spread}.
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)

public:
    explicit AuBoxShadow(QQuickItem* parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList& shadows);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal inset() const { return m_inset; }
    void setInset(qreal inset);

    // How far beyond the box these shadows reach, for sizing the item.
    Q_INVOKABLE static qreal extentOf(const QVariantList& shadows);

    void paint(QPainter* painter) override;

signals:
    void shadowsChanged();
    void radiusChanged();
    void insetChanged();

private:
    QVariantList m_shadows;
    qreal m_radius = 0;
    qreal m_inset = 0;
};

} // namespace ovra::ui
