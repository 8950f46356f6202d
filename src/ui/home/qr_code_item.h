#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVector>

namespace ovra::ui {

// A QR code of `text` (level L, no quiet zone) in one colour on a transparent ground, its three
// finder patterns drawn as rings around dots.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Modules per side; 0 when the text cannot be encoded.
    int modules() const { return m_size; }
    // Whether the module at (x, y) is dark; the finder patterns included.
    Q_INVOKABLE bool module(int x, int y) const;

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void colorChanged();

private:
    static bool inFinder(int x, int y, int size);

    QString m_text;
    QColor m_color = Qt::black;
    int m_size = 0;
    QVector<bool> m_modules;
};

} // namespace ovra::ui
