#pragma once

#include "vector_animation_file.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>

#include <memory>

namespace ovra::ui {

// Plays one animation of a vector-animation file's main artboard. The first paint of the first
// shape can be recoloured and given a stroke thickness in item pixels (it then does not scale
// with the artboard). The artboard is centred and scaled to cover the item. Nothing is drawn until
// the file is loaded; a file that cannot be loaded leaves the item empty for good.
class AuVectorAnimation : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString animation READ animation WRITE setAnimation NOTIFY animationChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeThickness READ strokeThickness WRITE setStrokeThickness NOTIFY strokeThicknessChanged)
    Q_PROPERTY(qreal speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(qreal position READ position NOTIFY positionChanged)

public:
    explicit AuVectorAnimation(QQuickItem* parent = nullptr);
    ~AuVectorAnimation() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QString animation() const { return m_animationName; }
    void setAnimation(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal strokeThickness() const { return m_strokeThickness; }
    void setStrokeThickness(qreal thickness);
    qreal speed() const { return m_speed; }
    void setSpeed(qreal speed);
    bool isLoaded() const { return m_artboard != nullptr; }
    bool isPlaying() const { return m_playing; }
    // Milliseconds into the animation (wrapped for a looping one).
    qreal position() const { return m_position; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void animationChanged();
    void colorChanged();
    void strokeThicknessChanged();
    void speedChanged();
    void loadedChanged();
    void playingChanged();
    void positionChanged();
    // A one-shot animation reached its end.
    void finished();

protected:
    void componentComplete() override;

private:
    class Ticker;

    void scheduleLoad();
    void load();
    void restart();
    void advance(qreal elapsedMs);
    void setPlaying(bool playing);

    QUrl m_source;
    QString m_animationName;
    QColor m_color;
    qreal m_strokeThickness = 0;
    qreal m_speed = 1;
    qreal m_position = 0;
    bool m_playing = false;
    bool m_loadScheduled = false;
    std::unique_ptr<vector::File> m_file;
    const vector::Artboard* m_artboard = nullptr;
    const vector::Animation* m_current = nullptr;
    std::unique_ptr<Ticker> m_ticker;
};

} // namespace ovra::ui
