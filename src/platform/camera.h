#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace ovra {

// One picture from a camera: either raw 8-bit luminance rows (what a camera's preview gives
// cheapest) or the bytes of an encoded picture file (PNG, JPEG).
struct CameraFrame {
    QByteArray luminance;
    int width = 0;
    int height = 0;
    int stride = 0;
    QByteArray encoded;
};

// Why a camera gives no pictures.
enum class CameraFailure {
    NoDevice,      // the device has no camera
    Unavailable,   // it could not be opened: in use elsewhere, access refused, a driver error
    Disconnected,  // it went away while running
};

// The back camera, for reading QR codes. Frames arrive on the main thread while it runs.
class Camera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Camera() override = default;

    virtual void start() = 0;
    // Releases the device; no frame follows.
    virtual void stop() = 0;
    virtual bool running() const = 0;

signals:
    void frameReady(const ovra::CameraFrame& frame);
    // The camera could not start or stopped on its own; it is released and gives no frames
    // until it is started again.
    void failed(ovra::CameraFailure failure);
};

// Makes the machine's own camera; the window provides one, the command line has none.
using CameraMaker = std::function<std::unique_ptr<Camera>()>;

} // namespace ovra

Q_DECLARE_METATYPE(ovra::CameraFrame)
Q_DECLARE_METATYPE(ovra::CameraFailure)
