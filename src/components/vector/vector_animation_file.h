#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

// The kit's small vector-animation format (".riv" files, described in README.md beside this file).
namespace ovra::ui::vector {

enum class Property { Start, Sweep, Rotation, Opacity };
enum class Easing { Linear, Hold, EaseIn, EaseOut, EaseInOut };
enum class LoopMode { OneShot, Loop };

struct Keyframe {
    double timeMs = 0;
    double value = 0;
    Easing easing = Easing::Linear; // how the value travels to the next keyframe
};

struct Track {
    int shape = 0;
    Property property = Property::Sweep;
    std::vector<Keyframe> keys; // sorted by time, at least one

    double valueAt(double timeMs) const;
};

struct Animation {
    QString name;
    double durationMs = 0;
    LoopMode loop = LoopMode::OneShot;
    std::vector<Track> tracks;
};

struct Paint {
    enum class Kind { Stroke, Fill };
    Kind kind = Kind::Stroke;
    QColor color;
    double thickness = 1;
    bool roundCap = true;
};

// The animatable state of a shape; angles in degrees, 0 at twelve o'clock, clockwise.
struct ShapeState {
    double start = 0;
    double sweep = 360;
    double rotation = 0;
    double opacity = 1;
};

struct Shape {
    QString name;
    double cx = 0;
    double cy = 0;
    double radius = 0;
    std::vector<Paint> paints;
    ShapeState initial;
};

struct Artboard {
    QString name;
    double width = 0;
    double height = 0;
    std::vector<Shape> shapes;
    std::vector<Animation> animations;

    const Animation* animation(const QString& name) const;
    // Every shape's state at `timeMs` into `animation` (the initial state where no track applies).
    std::vector<ShapeState> evaluate(const Animation* animation, double timeMs) const;
};

struct File {
    QString mainArtboard;
    std::vector<Artboard> artboards;

    // The artboard named by "mainArtboard", else the first one; null if there is none.
    const Artboard* main() const;
};

// Limits on what a file may hold; a file beyond them is rejected as a whole.
inline constexpr qsizetype kMaxFileBytes = 1 << 20;
inline constexpr int kMaxArtboards = 16;
inline constexpr int kMaxShapes = 64;
inline constexpr int kMaxPaints = 8;
inline constexpr int kMaxAnimations = 32;
inline constexpr int kMaxTracks = 64;
inline constexpr int kMaxKeyframes = 1024;

std::optional<File> parse(const QByteArray& data, QString* error = nullptr);
// Reads a file path or a ":/" resource path.
std::optional<File> load(const QString& path, QString* error = nullptr);

} // namespace ovra::ui::vector
