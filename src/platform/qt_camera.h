#pragma once

#include "platform/camera.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoFrame;
class QVideoSink;

namespace ovra {

// The device's default camera through Qt Multimedia. Nothing of the media framework is touched
// before the first start, so a run that never scans pays nothing for it. Frames come from a
// video sink and are handed on as luminance (see luminanceFrame). A camera that is missing,
// busy, refused or unplugged is reported once through failed() and released.
class QtCamera : public Camera {
    Q_OBJECT
public:
    static constexpr int kFirstFrameTimeoutMs = 8000;

    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;

    void start() override;
    void stop() override;
    bool running() const override { return !m_camera.isNull(); }

private:
    void onVideoFrame(const QVideoFrame& frame);
    void onInputsChanged();
    void fail(CameraFailure failure);

    QMediaDevices* m_devices = nullptr;  // made on first start, kept to hear of unplugging
    // Released with deleteLater: a failure is noticed inside their own signals.
    QPointer<QCamera> m_camera;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QVideoSink> m_sink;
    QByteArray m_deviceId;
    // Not every driver failure reaches QCamera as an error: a camera that shows nothing this
    // long after starting counts as unavailable.
    QTimer m_firstFrame;
    // Released but not yet deleted: gone at the latest with the camera itself.
    QList<QPointer<QObject>> m_retiring;
};

} // namespace ovra
