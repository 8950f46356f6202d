/*
 * Drives the scanner page. Camera frames become the shown picture and, while codes are accepted,
 * go to the latest-frame decoder. Decoded texts pass through verifier to add a device, join a
 * hotspot, or show an error. The single-shot resume timer reopens acceptance after an error or a
 * hotspot attempt, and clears the error text only when the pause came from an error. Releasing the
 * camera also clears the decoder, so the result of a picture still being read is dropped.
 */
#include "ui/qr/scanner_model.h"

#include "core/context/prompter.h"
#include "core/network/hotspot_service.h"
#include "models/ovra_device.h"
#include "platform/platform.h"
#include "providers/app_state_provider.h"
#include "providers/main_provider.h"
#include "ui/qr/qr_frame_decoder.h"

namespace ovra::ui {

// The members built here use m_parts, which is declared first and so is built before them; the
// camera may be null, which hasCamera reports.
ScannerModel::ScannerModel(Parts parts, QObject* parent, QrDecode decode)
    : QObject(parent), m_parts(std::move(parts)), m_camera(m_parts.platform.camera()),
      m_hotspot(new HotspotService(m_parts.platform, m_parts.appState, m_parts.prompter, this)),
      m_decoder(std::move(decode))
{
    connect(&m_decoder, &LatestFrameDecoder::decoded, this, &ScannerModel::onDecoded);
    // Single-shot: each pause reopens acceptance once, and restarting it within a pause restarts
    // the wait.
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        if (m_clearErrorOnResume)
            setErrorText({});
        setAccepting(true);
    });
}

ScannerModel::~ScannerModel()
{
    // Stops the camera and disconnects it, so no frame reaches a model being destroyed.
    releaseCamera();
}

void ScannerModel::startCamera()
{
    if (!m_camera) {
        setCameraMessage(kNoCameraText);
        return;
    }
    setCameraMessage({});
    // UniqueConnection keeps a repeated startCamera from connecting twice, which would handle each
    // frame twice.
    connect(m_camera.data(), &Camera::frameReady, this, &ScannerModel::onFrame, Qt::UniqueConnection);
    connect(m_camera.data(), &Camera::failed, this, &ScannerModel::onCameraFailed, Qt::UniqueConnection);
    m_camera->start();
}

void ScannerModel::releaseCamera()
{
    // Runs even without a camera, so no pending result is delivered after release.
    m_decoder.clear();
    if (!m_camera)
        return;
    disconnect(m_camera.data(), &Camera::frameReady, this, &ScannerModel::onFrame);
    disconnect(m_camera.data(), &Camera::failed, this, &ScannerModel::onCameraFailed);
    m_camera->stop();
}

void ScannerModel::onFrame(const CameraFrame& frame)
{
    // Replaced on every frame; the frame is null when it cannot be read.
    m_frame = frameImage(frame);
    emit frameChanged();
    // Reading costs time: skipped while no code would be taken anyway.
    if (m_accepting)
        m_decoder.submit(m_frame);
}

void ScannerModel::onDecoded(const QStringList& texts)
{
    // Acceptance is checked per text because handling one code turns it off, and the remaining
    // codes from the same picture are then dropped.
    for (const QString& text : texts) {
        if (!m_accepting)
            break;
        onScan(text);
    }
}

void ScannerModel::onCameraFailed(CameraFailure failure)
{
    // Released first, so no further frames arrive after the failure.
    releaseCamera();
    // The last picture would be a frozen view: the message stands on black instead.
    m_frame = QImage();
    emit frameChanged();
    switch (failure) {
    case CameraFailure::NoDevice: setCameraMessage(kNoCameraText); break;
    case CameraFailure::Unavailable: setCameraMessage(kCameraUnavailableText); break;
    case CameraFailure::Disconnected: setCameraMessage(kCameraDisconnectedText); break;
    }
}

void ScannerModel::setCameraMessage(const QString& text)
{
    if (m_cameraMessage == text)
        return;
    m_cameraMessage = text;
    emit cameraMessageChanged();
}

void ScannerModel::showFixture(const QImage& picture)
{
    m_frame = picture;
    emit frameChanged();
}

void ScannerModel::onScan(const QString& text)
{
    if (!m_accepting)
        return;
    const auto result = verifier(text, m_parts.cipher);
    if (!result) {
        showError();
        return;
    }
    // Turned off before acting, so codes from later frames are dropped while the device is added
    // or the network is joined.
    setAccepting(false);
    if (const auto* device = std::get_if<ScannedDevice>(&*result))
        onScanDevice(*device);
    else
        onScanHotspot(std::get<ScannedHotspot>(*result));
}

void ScannerModel::showError()
{
    setErrorText(kErrorText);
    setAccepting(false);
    // An error clears itself when the pause ends.
    resumeLater(true);
}

void ScannerModel::onScanDevice(const ScannedDevice& device)
{
    OvraDevice record;
    record.name = device.name;
    record.ip = device.ip;
    record.id = device.id;
    record.platform = device.platform;
    // Stored under the scanned id.
    m_parts.main.addDevice(device.id, record);
    m_parts.prompter.toast(kAddedText, ToastKind::Success);
    // Accepting stays off: the page is made afresh the next time it is shown.
    emit deviceAdded();
}

void ScannerModel::onScanHotspot(const ScannedHotspot& hotspot)
{
    m_parts.appState.setPreventDisconnect(true);
    // The hotspot callback may come after this model is gone; the guarded pointer turns it into a
    // no-op. Success or failure alike resumes after the pause, without clearing an error.
    QPointer<ScannerModel> self(this);
    m_hotspot->connectToHotspot(hotspot.ssid, hotspot.password, [self](bool) {
        if (self)
            self->resumeLater(false);
    });
}

void ScannerModel::resumeLater(bool clearError)
{
    m_clearErrorOnResume = clearError;
    // Starting a running timer restarts it, and the latest call's clearError decides what the
    // timeout does.
    m_resume.start(m_resumeDelay);
}

void ScannerModel::setAccepting(bool accepting)
{
    if (m_accepting == accepting)
        return;
    m_accepting = accepting;
    emit acceptingChanged();
}

void ScannerModel::setErrorText(const QString& text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

} // namespace ovra::ui
