#pragma once

#include <QColor>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QUrl>

namespace ovra::ui {

// An SVG file drawn in one colour (its shapes keep their coverage, their paint becomes
// `color`). Painted on the CPU so that it looks the same with every scene-graph back end,
// offscreen ones included.
class TintedSvgItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TintedSvg)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)

public:
    explicit TintedSvgItem(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool loaded() const { return !m_svg.isEmpty(); }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void colorChanged();

private:
    QUrl m_source;
    QColor m_color = Qt::black;
    QByteArray m_svg;
};

} // namespace ovra::ui
