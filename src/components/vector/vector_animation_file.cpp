/*
 * Reads a JSON vector animation format into artboards of arc shapes and keyframed animations, and
 * evaluates shape state at a given time. The builder functions report problems by throwing
 * ParseError through fail; parse is the only place that catches it, turning the message into the
 * error out-parameter and an empty result, so no partially built File escapes. Every array is
 * capped by a limit and the whole input by a byte count. Shapes are parsed before animations
 * because tracks refer to shapes by name and store the resolved index, which evaluate later uses
 * directly.
 */
#include "vector_animation_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace ovra::ui::vector {
namespace {

constexpr auto kFormatName = "ovra-vector-animation";
constexpr int kFormatVersion = 1;

struct ParseError {
    QString message;
};

[[noreturn]] void fail(const QString& message) { throw ParseError{message}; }

// The fallback applies only when the key is absent; a key present with a non-number value, NaN or
// infinity still fails. Without a fallback the key is required.
double number(const QJsonObject& object, const char* key, std::optional<double> fallback = std::nullopt)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() && fallback)
        return *fallback;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return value.toDouble();
}

QJsonArray array(const QJsonObject& object, const char* key, int limit)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An absent array reads as empty rather than failing, so shapes, paints, animations and tracks
    // are all optional; an oversized one fails before any entry is read.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        fail(QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)));
    if (value.toArray().size() > limit)
        fail(QStringLiteral("\"%1\" holds more than %2 entries").arg(QLatin1String(key)).arg(limit));
    return value.toArray();
}

QJsonObject object(const QJsonValue& value, const QString& what)
{
    if (!value.isObject())
        fail(QStringLiteral("%1 must be an object").arg(what));
    return value.toObject();
}

Easing easingFrom(const QString& name)
{
    // A missing easing key reads as an empty string and so as linear.
    if (name.isEmpty() || name == u"linear")
        return Easing::Linear;
    if (name == u"hold")
        return Easing::Hold;
    if (name == u"easeIn")
        return Easing::EaseIn;
    if (name == u"easeOut")
        return Easing::EaseOut;
    if (name == u"easeInOut")
        return Easing::EaseInOut;
    fail(QStringLiteral("unknown easing \"%1\"").arg(name));
}

Property propertyFrom(const QString& name)
{
    if (name == u"start")
        return Property::Start;
    if (name == u"sweep")
        return Property::Sweep;
    if (name == u"rotation")
        return Property::Rotation;
    if (name == u"opacity")
        return Property::Opacity;
    fail(QStringLiteral("unknown property \"%1\"").arg(name));
}

Paint paintFrom(const QJsonObject& json)
{
    Paint paint;
    const QString type = json.value(QLatin1String("type")).toString();
    if (type == u"stroke")
        paint.kind = Paint::Kind::Stroke;
    else if (type == u"fill")
        paint.kind = Paint::Kind::Fill;
    else
        fail(QStringLiteral("unknown paint type \"%1\"").arg(type));
    // Any string QColor can parse is accepted; a missing colour reads as an empty string, which is
    // not a valid colour and fails.
    paint.color = QColor(json.value(QLatin1String("color")).toString());
    if (!paint.color.isValid())
        fail(QStringLiteral("paint colour is not a colour"));
    // Missing thickness means 1; zero is allowed, a negative value fails.
    paint.thickness = number(json, "thickness", 1.0);
    if (paint.thickness < 0)
        fail(QStringLiteral("paint thickness is negative"));
    // Cap defaults to round when the key is absent.
    const QString cap = json.value(QLatin1String("cap")).toString(QStringLiteral("round"));
    if (cap != u"round" && cap != u"butt")
        fail(QStringLiteral("unknown cap \"%1\"").arg(cap));
    paint.roundCap = cap == u"round";
    return paint;
}

Shape shapeFrom(const QJsonObject& json)
{
    Shape shape;
    shape.name = json.value(QLatin1String("name")).toString();
    const QJsonObject geometry = object(json.value(QLatin1String("geometry")), QStringLiteral("geometry"));
    if (geometry.value(QLatin1String("type")).toString() != u"arc")
        fail(QStringLiteral("only \"arc\" geometry is known"));
    shape.cx = number(geometry, "cx");
    shape.cy = number(geometry, "cy");
    shape.radius = number(geometry, "radius");
    if (shape.radius < 0)
        fail(QStringLiteral("radius is negative"));
    for (const QJsonValue& paint : array(json, "paints", kMaxPaints))
        shape.paints.push_back(paintFrom(object(paint, QStringLiteral("paint"))));
    // Initial state defaults to the full circle from 0, unrotated and fully opaque.
    shape.initial.start = number(json, "start", 0.0);
    shape.initial.sweep = number(json, "sweep", 360.0);
    shape.initial.rotation = number(json, "rotation", 0.0);
    shape.initial.opacity = number(json, "opacity", 1.0);
    return shape;
}

Track trackFrom(const QJsonObject& json, const std::vector<Shape>& shapes)
{
    Track track;
    const QString shapeName = json.value(QLatin1String("shape")).toString();
    // Names are matched against the artboard's shapes; with duplicate names the first one wins.
    // The index into that vector is what evaluate uses.
    const auto found = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const Shape& s) { return s.name == shapeName; });
    if (found == shapes.end())
        fail(QStringLiteral("track names unknown shape \"%1\"").arg(shapeName));
    track.shape = static_cast<int>(found - shapes.begin());
    track.property = propertyFrom(json.value(QLatin1String("property")).toString());
    for (const QJsonValue& value : array(json, "keys", kMaxKeyframes)) {
        const QJsonObject key = object(value, QStringLiteral("keyframe"));
        track.keys.push_back({number(key, "t"), number(key, "v"),
                              easingFrom(key.value(QLatin1String("easing")).toString())});
    }
    if (track.keys.empty())
        fail(QStringLiteral("a track needs at least one keyframe"));
    // Equal times pass this check; at a repeated time valueAt skips the zero-length segment, so
    // the value jumps to the later key's segment.
    if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.timeMs < b.timeMs; }))
        fail(QStringLiteral("keyframes must be in time order"));
    return track;
}

Animation animationFrom(const QJsonObject& json, const std::vector<Shape>& shapes)
{
    Animation animation;
    animation.name = json.value(QLatin1String("name")).toString();
    animation.durationMs = number(json, "duration");
    // Zero or negative duration fails; the loop mode defaults to oneShot.
    if (animation.durationMs <= 0)
        fail(QStringLiteral("animation \"%1\" has no duration").arg(animation.name));
    const QString loop = json.value(QLatin1String("loop")).toString(QStringLiteral("oneShot"));
    if (loop == u"loop")
        animation.loop = LoopMode::Loop;
    else if (loop == u"oneShot")
        animation.loop = LoopMode::OneShot;
    else
        fail(QStringLiteral("unknown loop mode \"%1\"").arg(loop));
    for (const QJsonValue& track : array(json, "tracks", kMaxTracks))
        animation.tracks.push_back(trackFrom(object(track, QStringLiteral("track")), shapes));
    return animation;
}

Artboard artboardFrom(const QJsonObject& json)
{
    Artboard artboard;
    artboard.name = json.value(QLatin1String("name")).toString();
    artboard.width = number(json, "width");
    artboard.height = number(json, "height");
    if (artboard.width <= 0 || artboard.height <= 0)
        fail(QStringLiteral("artboard \"%1\" has no area").arg(artboard.name));
    for (const QJsonValue& shape : array(json, "shapes", kMaxShapes))
        artboard.shapes.push_back(shapeFrom(object(shape, QStringLiteral("shape"))));
    // Animations are read after all shapes, so any track may name any shape of this artboard.
    for (const QJsonValue& animation : array(json, "animations", kMaxAnimations))
        artboard.animations.push_back(animationFrom(object(animation, QStringLiteral("animation")),
                                                    artboard.shapes));
    return artboard;
}

// x is the fraction of the segment elapsed, in [0, 1). Hold returns 0, keeping the earlier key's
// value until the next key; the cubics run from 0 to 1, with easeInOut's two halves meeting at
// 0.5.
double eased(Easing easing, double x)
{
    switch (easing) {
    case Easing::Linear:
        return x;
    case Easing::Hold:
        return 0;
    case Easing::EaseIn:
        return x * x * x;
    case Easing::EaseOut:
        return 1 - std::pow(1 - x, 3);
    case Easing::EaseInOut:
        return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2;
    }
    // Reached only for a value outside the enumerators.
    return x;
}

} // namespace

double Track::valueAt(double timeMs) const
{
    // At or before the first key the first value holds, after the last key the last value. In
    // between, the easing of the segment's starting key shapes it: keys (0 ms, 0) and (100 ms, 10)
    // give 5 at 50 ms when linear and 1.25 with easeIn, since 0.5 cubed is 0.125.
    if (timeMs <= keys.front().timeMs)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& from = keys[i - 1];
        const Keyframe& to = keys[i];
        if (timeMs < to.timeMs) {
            const double span = to.timeMs - from.timeMs;
            const double x = span > 0 ? (timeMs - from.timeMs) / span : 1;
            return from.value + (to.value - from.value) * eased(from.easing, x);
        }
    }
    return keys.back().value;
}

const Animation* Artboard::animation(const QString& name) const
{
    const auto found = std::find_if(animations.begin(), animations.end(),
                                    [&](const Animation& a) { return a.name == name; });
    // Returns the first animation with that name, or null; the pointer stays valid only while the
    // artboard's animations vector is unchanged.
    return found == animations.end() ? nullptr : &*found;
}

std::vector<ShapeState> Artboard::evaluate(const Animation* animation, double timeMs) const
{
    std::vector<ShapeState> states;
    states.reserve(shapes.size());
    // Every shape starts from its initial state, so shapes without tracks, and all shapes when
    // animation is null, keep their defaults.
    for (const Shape& shape : shapes)
        states.push_back(shape.initial);
    if (!animation)
        return states;
    // Tracks apply in file order; a later track on the same shape and property overwrites an
    // earlier one.
    for (const Track& track : animation->tracks) {
        ShapeState& state = states[static_cast<size_t>(track.shape)];
        const double value = track.valueAt(timeMs);
        switch (track.property) {
        case Property::Start:
            state.start = value;
            break;
        case Property::Sweep:
            state.sweep = value;
            break;
        case Property::Rotation:
            state.rotation = value;
            break;
        case Property::Opacity:
            // Opacity is clamped to [0, 1]; the other properties are used as evaluated.
            state.opacity = std::clamp(value, 0.0, 1.0);
            break;
        }
    }
    return states;
}

const Artboard* File::main() const
{
    // Falls back to the first artboard when none is named mainArtboard, including when that key
    // was absent; null only for a file with no artboards.
    if (artboards.empty())
        return nullptr;
    for (const Artboard& artboard : artboards) {
        if (artboard.name == mainArtboard)
            return &artboard;
    }
    return &artboards.front();
}

std::optional<File> parse(const QByteArray& data, QString* error)
{
    try {
        // The size limit is checked before JSON parsing, so oversized input is never parsed.
        if (data.size() > kMaxFileBytes)
            fail(QStringLiteral("file is larger than %1 bytes").arg(kMaxFileBytes));
        QJsonParseError jsonError;
        const QJsonDocument document = QJsonDocument::fromJson(data, &jsonError);
        if (jsonError.error != QJsonParseError::NoError)
            fail(jsonError.errorString());
        const QJsonObject root = object(document.object(), QStringLiteral("the document"));
        if (!document.isObject() || root.value(QLatin1String("format")).toString() != QLatin1String(kFormatName))
            fail(QStringLiteral("not an %1 file").arg(QLatin1String(kFormatName)));
        // A missing or non-numeric version reads as 0 and fails.
        if (root.value(QLatin1String("version")).toInt() != kFormatVersion)
            fail(QStringLiteral("unsupported version"));
        File file;
        file.mainArtboard = root.value(QLatin1String("mainArtboard")).toString();
        for (const QJsonValue& artboard : array(root, "artboards", kMaxArtboards))
            file.artboards.push_back(artboardFrom(object(artboard, QStringLiteral("artboard"))));
        return file;
    } catch (const ParseError& e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

std::optional<File> load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Reads one byte more than the limit, so an oversized file is caught by parse's size check
    // without reading the rest of it.
    return parse(file.read(kMaxFileBytes + 1), error);
}

} // namespace ovra::ui::vector
