/*
 * Loads a vector-animation file, plays one animation of its main artboard and paints every shape
 * as an arc or a pie. Completing the component, or changing the source afterwards, queues a load.
 * The load replaces the file and calls restart, which picks the named animation, resets the
 * position and starts the Ticker. Each tick hands elapsed milliseconds to advance, which moves the
 * position by the speed, wraps or ends it, and asks for a repaint. m_artboard and m_current point
 * into m_file, so both are cleared whenever the file is replaced.
 */
#include "vector_animation_item.h"

#include "components_log.h"

#include <QPainter>
#include <QQmlFile>

#include <cmath>

namespace ovra::ui {

// Runs on the animation timer shared with Qt Quick, so the indicator follows the same clock as
// every other animation (and QML tests can drive it).
class AuVectorAnimation::Ticker : public QAbstractAnimation {
public:
    explicit Ticker(AuVectorAnimation* owner) : m_owner(owner) {}
    // A duration of -1 keeps the ticker running until it is stopped.
    int duration() const override { return -1; }

protected:
    // Turns the running time of this run into a step since the previous tick. Only positive steps
    // reach advance, so a tick with no elapsed time causes no repaint.
    void updateCurrentTime(int currentTime) override
    {
        const int elapsed = currentTime - m_last;
        m_last = currentTime;
        if (elapsed > 0)
            m_owner->advance(elapsed);
    }
    void updateState(State newState, State) override
    {
        // Starting over from zero makes the first step of a new run count from its start, not from
        // the last tick of the previous run.
        if (newState == Running)
            m_last = 0;
    }

private:
    AuVectorAnimation* m_owner;
    int m_last = 0;
};

AuVectorAnimation::AuVectorAnimation(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_ticker(std::make_unique<Ticker>(this))
{
    setAntialiasing(true);
}

AuVectorAnimation::~AuVectorAnimation()
{
    // Stopping first keeps a late tick from calling advance while the item is being torn down.
    m_ticker->stop();
}

void AuVectorAnimation::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // Before completion the load waits, so componentComplete loads once with every property
    // already set.
    if (isComponentComplete())
        scheduleLoad();
}

void AuVectorAnimation::setAnimation(const QString& name)
{
    if (name == m_animationName)
        return;
    m_animationName = name;
    emit animationChanged();
    // Looks up the new name and plays it from zero; with no file loaded it only leaves playing
    // false.
    restart();
}

void AuVectorAnimation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void AuVectorAnimation::setStrokeThickness(qreal thickness)
{
    if (qFuzzyCompare(thickness, m_strokeThickness))
        return;
    m_strokeThickness = thickness;
    emit strokeThicknessChanged();
    update();
}

void AuVectorAnimation::setSpeed(qreal speed)
{
    // A non-finite or negative speed becomes 0, which holds the position while the ticker keeps
    // running.
    if (!std::isfinite(speed) || speed < 0)
        speed = 0;
    if (qFuzzyCompare(speed, m_speed))
        return;
    m_speed = speed;
    emit speedChanged();
}

void AuVectorAnimation::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    scheduleLoad();
}

void AuVectorAnimation::scheduleLoad()
{
    // Loading waits for the next turn of the event loop so creating an indicator never blocks.
    if (m_loadScheduled)
        return;
    // Several requests in one turn collapse into one load; for example, setting the source twice
    // before the queued call runs.
    m_loadScheduled = true;
    QMetaObject::invokeMethod(this, &AuVectorAnimation::load, Qt::QueuedConnection);
}

void AuVectorAnimation::load()
{
    m_loadScheduled = false;
    // Taken before the pointers are cleared, so loadedChanged fires only when the loaded state
    // really differs.
    const bool wasLoaded = isLoaded();
    m_ticker->stop();
    m_artboard = nullptr;
    m_current = nullptr;
    m_file.reset();

    QString error;
    const QString path = QQmlFile::urlToLocalFileOrQrc(m_source);
    // A URL that is neither a local file nor a resource gives an empty path and skips loading,
    // with no error text.
    if (std::optional<vector::File> file = path.isEmpty() ? std::nullopt : vector::load(path, &error)) {
        m_file = std::make_unique<vector::File>(std::move(*file));
        m_artboard = m_file->main();
        // A file without an artboard is dropped and counts as not loaded.
        if (!m_artboard)
            m_file.reset();
    } else {
        qCDebug(lcComponents) << "vector animation" << m_source << "not loaded:" << error;
    }
    if (wasLoaded != isLoaded())
        emit loadedChanged();
    // Runs after a failure too, so a failed load stops playback and clears the picture.
    restart();
}

void AuVectorAnimation::restart()
{
    m_ticker->stop();
    // An unknown name gives no animation: nothing ticks, and paint draws each shape in its initial
    // state.
    m_current = m_artboard ? m_artboard->animation(m_animationName) : nullptr;
    m_position = 0;
    emit positionChanged();
    setPlaying(m_current != nullptr);
    if (m_current)
        m_ticker->start();
    update();
}

void AuVectorAnimation::advance(qreal elapsedMs)
{
    if (!m_current)
        return;
    const double duration = m_current->durationMs;
    // For example, speed 1.5 and a 16 ms tick move the position by 24 ms.
    m_position += elapsedMs * m_speed;
    if (m_current->loop == vector::LoopMode::Loop) {
        // Wraps around: with a duration of 1000, a position of 1010 becomes 10.
        m_position = std::fmod(m_position, duration);
    } else if (m_position >= duration) {
        // A one-shot animation stops at exactly its duration. The ticker stops, and finished is
        // emitted once.
        m_position = duration;
        m_ticker->stop();
        setPlaying(false);
        emit positionChanged();
        update();
        emit finished();
        return;
    }
    emit positionChanged();
    update();
}

void AuVectorAnimation::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void AuVectorAnimation::paint(QPainter* painter)
{
    if (!m_artboard)
        return;
    // Taking the larger ratio makes the artboard cover the item. For a 200×100 item and a 100×100
    // artboard, the scale is 2 and the y offset is (100-200)/2 = -50, so 50 pixels are cut from
    // both top and bottom.
    const qreal scale = std::max(width() / m_artboard->width, height() / m_artboard->height);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - m_artboard->width * scale) / 2, (height() - m_artboard->height * scale) / 2);

    const std::vector<vector::ShapeState> states = m_artboard->evaluate(m_current, m_position);
    for (size_t s = 0; s < m_artboard->shapes.size(); ++s) {
        const vector::Shape& shape = m_artboard->shapes[s];
        const vector::ShapeState& state = states[s];
        // Invisible and empty shapes are skipped before any pen is set.
        if (state.opacity <= 0 || state.sweep == 0)
            continue;
        const qreal r = shape.radius * scale;
        const QRectF bounds(shape.cx * scale - r, shape.cy * scale - r, 2 * r, 2 * r);
        // QPainter counts from three o'clock, counter-clockwise, in 1/16 degree.
        const int startAngle = qRound((90.0 - state.rotation - state.start) * 16);
        // The sign flip makes the sweep clockwise: a sweep of 90 gives -1440. Clamping keeps
        // anything beyond a full turn to one circle.
        const int span = qRound(-std::clamp(state.sweep, -360.0, 360.0) * 16);
        painter->setOpacity(state.opacity);
        for (size_t p = 0; p < shape.paints.size(); ++p) {
            const vector::Paint& paint = shape.paints[p];
            // Only the first paint of the first shape takes the item's color and thickness.
            const bool overridden = s == 0 && p == 0;
            const QColor colour = overridden && m_color.isValid() ? m_color : paint.color;
            if (paint.kind == vector::Paint::Kind::Fill) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(colour);
                painter->drawPie(bounds, startAngle, span);
                continue;
            }
            // An overriding thickness is in item pixels and stays unscaled, while the file's
            // thickness scales with the artboard.
            const qreal thickness = overridden && m_strokeThickness > 0 ? m_strokeThickness : paint.thickness * scale;
            QPen pen(colour, thickness);
            pen.setCapStyle(paint.roundCap ? Qt::RoundCap : Qt::FlatCap);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawArc(bounds, startAngle, span);
        }
    }
}

} // namespace ovra::ui
