#include "platform/qt_camera.h"

#include "platform/video_frame_luminance.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <algorithm>
#include <tuple>

namespace ovra {

namespace {

// What a QR reader needs: a 1280 x 720 picture at up to 30 frames a second.
constexpr int kWantedPixels = 1280 * 720;
constexpr float kWantedRate = 30;

// The format nearest to 1280 x 720, preferring one whose luminance is read without decoding
// (not JPEG), then the frame rate nearest to 30.
QCameraFormat chooseFormat(const QCameraDevice& device)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    if (formats.isEmpty())
        return {};
    const auto cost = [](const QCameraFormat& format) {
        const QSize size = format.resolution();
        return std::make_tuple(std::abs(qint64(size.width()) * size.height() - kWantedPixels),
                               format.pixelFormat() == QVideoFrameFormat::Format_Jpeg,
                               std::abs(format.maxFrameRate() - kWantedRate));
    };
    return *std::min_element(formats.begin(), formats.end(),
                             [&](const auto& a, const auto& b) { return cost(a) < cost(b); });
}

} // namespace

QtCamera::QtCamera(QObject* parent) : Camera(parent)
{
    m_firstFrame.setSingleShot(true);
    m_firstFrame.setInterval(kFirstFrameTimeoutMs);
    connect(&m_firstFrame, &QTimer::timeout, this, [this] {
        qWarning("Camera %s: no picture after %d ms", m_deviceId.constData(), kFirstFrameTimeoutMs);
        fail(CameraFailure::Unavailable);
    });
}

QtCamera::~QtCamera()
{
    stop();
    // No event loop may follow (the application is ending): what waits for one goes now, the
    // camera first, so the device is closed before the process ends.
    for (const QPointer<QObject>& object : std::as_const(m_retiring))
        delete object.data();
}

void QtCamera::start()
{
    if (running())
        return;
    if (!m_devices) {
        m_devices = new QMediaDevices(this);
        connect(m_devices, &QMediaDevices::videoInputsChanged, this, &QtCamera::onInputsChanged);
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        emit failed(CameraFailure::NoDevice);
        return;
    }
    m_deviceId = device.id();
    m_camera = new QCamera(device);
    m_session = new QMediaCaptureSession;
    m_sink = new QVideoSink;
    if (const QCameraFormat format = chooseFormat(device); !format.isNull())
        m_camera->setCameraFormat(format);
    connect(m_camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error error, const QString& text) {
                if (error == QCamera::NoError)
                    return;
                qWarning("Camera %s: %s", m_deviceId.constData(), qPrintable(text));
                fail(CameraFailure::Unavailable);
            });
    // The sink may speak from the media framework's own thread: frames then arrive queued.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &QtCamera::onVideoFrame);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    m_firstFrame.start();
    m_camera->start();
}

void QtCamera::stop()
{
    m_firstFrame.stop();
    if (!m_camera)
        return;
    for (QObject* object : {static_cast<QObject*>(m_camera), static_cast<QObject*>(m_session),
                            static_cast<QObject*>(m_sink)}) {
        if (object)
            object->disconnect(this);
    }
    m_camera->stop();
    m_retiring.removeAll(nullptr);
    for (QObject* object : {static_cast<QObject*>(m_camera), static_cast<QObject*>(m_session),
                            static_cast<QObject*>(m_sink)}) {
        if (object) {
            object->deleteLater();
            m_retiring << object;
        }
    }
    m_camera.clear();
    m_session.clear();
    m_sink.clear();
}

void QtCamera::onVideoFrame(const QVideoFrame& frame)
{
    // A frame queued before the camera was released is not shown.
    if (!running() || !frame.isValid())
        return;
    const CameraFrame luminance = luminanceFrame(frame);
    if (luminance.luminance.isEmpty())
        return;
    m_firstFrame.stop();
    emit frameReady(luminance);
}

void QtCamera::onInputsChanged()
{
    if (!running())
        return;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    const bool present = std::any_of(inputs.begin(), inputs.end(),
                                     [this](const QCameraDevice& d) { return d.id() == m_deviceId; });
    if (!present)
        fail(CameraFailure::Disconnected);
}

void QtCamera::fail(CameraFailure failure)
{
    if (!running())
        return;
    stop();
    emit failed(failure);
}

} // namespace ovra
