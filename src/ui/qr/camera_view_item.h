#pragma once

#include <QImage>
#include <QQuickPaintedItem>

namespace ovra::ui {

// Shows the camera's latest frame over the whole item, cropped to fill it as a phone's camera
// preview does.
class CameraViewItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit CameraViewItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

} // namespace ovra::ui
