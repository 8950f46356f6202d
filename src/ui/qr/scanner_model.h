#pragma once

#include "core/encryption/string_encrypt.h"
#include "platform/camera.h"
#include "ui/qr/latest_frame_decoder.h"
#include "ui/qr/qr_frame_decoder.h"
#include "ui/qr/qr_verifier.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>

namespace ovra {
class AppStateProvider;
class HotspotService;
class MainProvider;
class Platform;
class Prompter;
} // namespace ovra

namespace ovra::ui {

// What the QR scanner page does with the camera and the codes it sees: a device code adds the
// device and sends the user home, a hotspot code joins the network, anything else shows an
// error for a while. Detection is continuous, so `accepting` is the one guard against handling
// the same code twice: codes seen while it is false are dropped.
class ScannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createScanner")
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool accepting READ accepting NOTIFY acceptingChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)
    // Why the camera shows nothing (no camera, or it failed); empty while it works.
    Q_PROPERTY(QString cameraMessage READ cameraMessage NOTIFY cameraMessageChanged)
    Q_PROPERTY(QImage frame READ frame NOTIFY frameChanged)

public:
    static inline const QString kErrorText = QStringLiteral("That doesn't look quite right.");
    static inline const QString kAddedText = QStringLiteral("Added device!");
    static inline const QString kNoCameraText = QStringLiteral("No camera found.");
    static inline const QString kCameraUnavailableText =
        QStringLiteral("The camera can't be used right now. Another app may be using it.");
    static inline const QString kCameraDisconnectedText = QStringLiteral("The camera was disconnected.");
    // How long an error stays, and the pause after a hotspot attempt, before codes count again.
    static constexpr std::chrono::milliseconds kResumeDelay{3000};

    struct Parts {
        Platform& platform;
        MainProvider& main;
        AppStateProvider& appState;
        Prompter& prompter;
        encryption::QrCipherKey cipher;
    };

    // `decode` reads the codes in a picture, on a thread of its own.
    explicit ScannerModel(Parts parts, QObject* parent = nullptr, QrDecode decode = decodeQrCodes);
    ~ScannerModel() override;

    QString errorText() const { return m_errorText; }
    bool accepting() const { return m_accepting; }
    bool hasCamera() const { return m_camera != nullptr; }
    QString cameraMessage() const { return m_cameraMessage; }
    QImage frame() const { return m_frame; }

    // Handles one detected code; dropped while not accepting.
    Q_INVOKABLE void onScan(const QString& text);
    // The camera follows the page: on when it comes on screen, released when it leaves.
    Q_INVOKABLE void startCamera();
    Q_INVOKABLE void releaseCamera();
    // A still picture in place of the camera (screenshots); it is shown, not read.
    void showFixture(const QImage& picture);
    // Shows the error as a rejected code would (screenshots).
    Q_INVOKABLE void showError();
    // Tests shorten the pauses.
    void setResumeDelay(std::chrono::milliseconds delay) { m_resumeDelay = delay; }

signals:
    void errorTextChanged();
    void acceptingChanged();
    void frameChanged();
    void cameraMessageChanged();
    // A device code was taken: the page goes back home.
    void deviceAdded();

private:
    void onFrame(const ovra::CameraFrame& frame);
    void onCameraFailed(ovra::CameraFailure failure);
    void onDecoded(const QStringList& texts);
    void setCameraMessage(const QString& text);
    void onScanDevice(const ScannedDevice& device);
    void onScanHotspot(const ScannedHotspot& hotspot);
    void setAccepting(bool accepting);
    void setErrorText(const QString& text);
    void resumeLater(bool clearError);

    Parts m_parts;
    QPointer<Camera> m_camera;
    HotspotService* m_hotspot;
    QString m_errorText;
    bool m_accepting = true;
    QString m_cameraMessage;
    QImage m_frame;
    LatestFrameDecoder m_decoder;
    QTimer m_resume;
    bool m_clearErrorOnResume = false;
    std::chrono::milliseconds m_resumeDelay = kResumeDelay;
};

} // namespace ovra::ui
