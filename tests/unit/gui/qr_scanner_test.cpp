/*
 * Tests the QR scanning path. The verifier turns scanned text into a device or hotspot result. The
 * clip path veils everything but the scan window, and the frame decoder reads codes from encoded
 * camera pictures. ScannerBench builds a scanner model over a simulated context, fresh providers,
 * a recording prompter and the test cipher, with a 50 ms resume delay so pauses after a scan end
 * quickly. Model tests feed text through onScan, or pictures through a simulated or failing
 * camera. They then check the providers, Wi-Fi requests and toasts, along with the model's
 * accepting, errorText and cameraMessage state.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/qt_camera.h"
#include "providers/providers.h"
#include "qr_picture.h"
#include "recording_prompter.h"
#include "ui/qr/qr_frame_decoder.h"
#include "ui/qr/qr_verifier.h"
#include "ui/qr/qr_view_clip.h"
#include "ui/qr/scanner_model.h"

#include <QBuffer>
#include <QDir>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using namespace std::chrono_literals;
using ovra::encryption::QrCipherKey;
using ovra::ui::ScannedDevice;
using ovra::ui::ScannedHotspot;
using ovra::ui::ScannerModel;
using ovra::ui::ScanResult;

namespace {

// Two distinct keys, so a hotspot code sealed with the other one must fail to verify.
const QrCipherKey kCipher = QrCipherKey::fromTexts(QStringLiteral("k1e2y3k4e5y6k7e8y9k0e1y2k3e4y5k6"),
                                                   QStringLiteral("i1v2i3v4i5v6i7v8"));
const QrCipherKey kOtherCipher = QrCipherKey::fromTexts(QStringLiteral("z9y8x7w6v5u4t3s2r1q0p9o8n7m6l5k4"),
                                                        QStringLiteral("a1b2c3d4e5f6g7h8"));

// A device code is four separated fields: name, address, platform and id.
const QString kDeskCode = QStringLiteral("Desk | 127.0.0.3 | Windows | abc");

struct VerifierCase {
    const char* what;
    QString text;
    std::optional<ScanResult> expected;
};

TEST(QrVerifier, ReadsDeviceAndHotspotCodesAndRefusesTheRest)
{
    // A device code needs four fields, a numeric IPv4 address and a non-empty id, and any extra
    // fields are dropped. A hotspot code must decrypt with the given cipher into a name and a
    // password joined by the separator. Text longer than kMaxScannedText is refused even when it
    // starts with a valid code.
    const VerifierCase cases[] = {
        {"device code", kDeskCode,
         ScannedDevice{"Desk", "127.0.0.3", "Windows", "abc"}},
        {"fields after the fourth are ignored", kDeskCode + QStringLiteral(" | extra"),
         ScannedDevice{"Desk", "127.0.0.3", "Windows", "abc"}},
        {"three fields", QStringLiteral("Desk | 127.0.0.3 | Windows"), std::nullopt},
        {"web address", QStringLiteral("https://example.org/page"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"garbage Base64", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), std::nullopt},
        {"hotspot code", encryption::encryptString(QStringLiteral("Cafe Net | s3cret pass"), kCipher),
         ScannedHotspot{"Cafe Net", "s3cret pass"}},
        {"hotspot code of another cipher",
         encryption::encryptString(QStringLiteral("Cafe Net | s3cret pass"), kOtherCipher), std::nullopt},
        {"hotspot code without separator", encryption::encryptString(QStringLiteral("Cafe Net"), kCipher),
         std::nullopt},
        // The address is dialled later: a host name or a damaged address is not taken.
        {"device code with a host name", QStringLiteral("Desk | example.org | Windows | abc"), std::nullopt},
        {"device code with a damaged address", QStringLiteral("Desk | 127.0.0.300 | Windows | abc"),
         std::nullopt},
        {"device code without id", QStringLiteral("Desk | 127.0.0.3 | Windows | "), std::nullopt},
        {"overlong text", kDeskCode + QString(ui::kMaxScannedText, QLatin1Char('x')), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::verifier(c.text, kCipher), c.expected) << c.what;
}

TEST(QrViewClip, LeavesTheCentredWindowClearAndCoversTheRest)
{
    // For a 400 by 900 area, the window is a 300-wide square centred on (200, 450), so its left
    // edge is at x = 50. The point at x = 60 is inside it and the point at x = 40 is outside. The
    // point (51, 301) sits 1 pixel in from the top-left corner. It lies about 29.7 from the centre
    // (72, 322) of the radius-22 arc, so it is outside the rounded window and veiled.
    const QPainterPath veil = ui::qrViewClip(QSizeF(400, 900));
    EXPECT_FALSE(veil.contains(QPointF(200, 450)));           // centre of the window
    EXPECT_FALSE(veil.contains(QPointF(200 - 140, 450)));     // inside, near its left side
    EXPECT_TRUE(veil.contains(QPointF(200 - 160, 450)));      // just outside it (side 300)
    EXPECT_TRUE(veil.contains(QPointF(5, 5)));
    // The rounded corner (radius 22) belongs to the veil.
    EXPECT_TRUE(veil.contains(QPointF(200 - 149, 450 - 149)));
}

TEST(QrFrameDecoder, ReadsTheTextOfARenderedCode)
{
    // Non-ASCII letters check that the text comes back intact through rendering and decoding.
    const QImage picture = tools::qrPicture(QStringLiteral("Küche | 127.0.0.4 | Android | ü1"), 6);
    CameraFrame frame;
    // The PNG is written straight into frame.encoded, so frameImage must decode encoded frame
    // bytes.
    QBuffer buffer(&frame.encoded);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    EXPECT_EQ(ui::decodeQrCodes(ui::frameImage(frame)),
              QStringList{QStringLiteral("Küche | 127.0.0.4 | Android | ü1")});
    CameraFrame damaged;
    // A PNG signature followed by junk gives a null image, and a null image yields no codes.
    damaged.encoded = "\x89PNG not really";
    EXPECT_TRUE(ui::frameImage(damaged).isNull());
    EXPECT_TRUE(ui::decodeQrCodes(QImage()).isEmpty());
}

// A scanner on a simulated phone with its own shared state and prompter.
struct ScannerBench {
    explicit ScannerBench(PlatformKind kind = PlatformKind::Android) : sim(kind)
    {
        // The model takes the platform, the main and app-state providers, the recording prompter
        // and the cipher together.
        model = std::make_unique<ScannerModel>(ScannerModel::Parts{*sim.platform, providers.main,
                                                                   providers.appState, prompter, kCipher});
        // A short resume delay keeps the waits below well inside their timeouts.
        model->setResumeDelay(50ms);
    }

    QStringList toastTexts() const
    {
        QStringList texts;
        for (const auto& toast : prompter.toasts())
            texts << toast.text;
        return texts;
    }

    test::SimulatedContext sim;
    Providers providers;
    RecordingPrompter prompter;
    std::unique_ptr<ScannerModel> model;
};

TEST(ScannerModel, DeviceCodeAddsTheDeviceOnceAndSendsTheUserHome)
{
    ScannerBench bench;
    bench.providers.main.addDevice(QStringLiteral("abc"), {QStringLiteral("Old name"), QStringLiteral("127.0.0.9"),
                                                           QStringLiteral("abc"), QStringLiteral("Linux")});
    QSignalSpy home(bench.model.get(), &ScannerModel::deviceAdded);
    // The device already stored under id "abc" has a different name, address and platform, and all
    // three must be overwritten.
    bench.model->onScan(kDeskCode);
    const auto devices = bench.providers.main.devices();
    ASSERT_EQ(devices.size(), 1); // the same id replaces the entry
    EXPECT_EQ(devices.first(), (OvraDevice{QStringLiteral("Desk"), QStringLiteral("127.0.0.3"),
                                           QStringLiteral("abc"), QStringLiteral("Windows")}));
    EXPECT_EQ(home.count(), 1);
    ASSERT_EQ(bench.prompter.toasts().size(), 1);
    EXPECT_EQ(bench.prompter.toasts().first().text, QStringLiteral("Added device!"));
    EXPECT_EQ(bench.prompter.toasts().first().kind, ToastKind::Success);
    // Continuous detection keeps reporting codes: none counts for the rest of the page's life.
    EXPECT_FALSE(bench.model->accepting());
    // Waiting well past the 50 ms resume delay shows that, unlike after an error, scanning does
    // not resume after a device is added.
    QTest::qWait(150);
    bench.model->onScan(QStringLiteral("Pixel | 127.0.0.5 | Android | other"));
    EXPECT_EQ(bench.providers.main.devices().size(), 1);
    EXPECT_EQ(home.count(), 1);
}

TEST(ScannerModel, RejectedCodeShowsTheErrorAndDropsCodesUntilItClears)
{
    ScannerBench bench;
    bench.model->onScan(QStringLiteral("Desk | 127.0.0.3 | Windows"));
    EXPECT_EQ(bench.model->errorText(), QStringLiteral("That doesn't look quite right."));
    EXPECT_FALSE(bench.model->accepting());
    bench.model->onScan(kDeskCode); // seen while the error shows: dropped
    EXPECT_TRUE(bench.providers.main.devices().isEmpty());
    // The error clears once the resume delay passes, and scanning resumes.
    QTRY_VERIFY_WITH_TIMEOUT(bench.model->accepting(), 5000);
    EXPECT_TRUE(bench.model->errorText().isEmpty());
    bench.model->onScan(kDeskCode);
    EXPECT_EQ(bench.providers.main.devices().size(), 1);
    EXPECT_TRUE(bench.toastTexts() == QStringList{QStringLiteral("Added device!")});
}

TEST(ScannerModel, HotspotCodeJoinsTheNetworkThenResumes)
{
    ScannerBench bench;
    bench.sim.platform->wifi().setEnabled(false); // Android switches Wi-Fi on first
    QList<bool> preventDisconnect;
    // Records preventDisconnect on each app-state change. Joining turns it on and resuming turns
    // it off, which gives true and then false.
    QObject::connect(&bench.providers.appState, &AppStateProvider::changed, [&] {
        preventDisconnect << bench.providers.appState.preventDisconnect();
    });
    bench.model->onScan(encryption::encryptString(QStringLiteral("Cafe Net | s3cret pass"), kCipher));
    // Scanning stops while the join runs and resumes once it ends.
    EXPECT_FALSE(bench.model->accepting());
    QTRY_VERIFY_WITH_TIMEOUT(bench.model->accepting(), 5000);
    EXPECT_EQ(bench.sim.platform->wifi().requests(), (QStringList{"enable", "join"}));
    EXPECT_EQ(bench.sim.platform->wifi().joined(),
              (QList<SimulatedWifi::Join>{{QStringLiteral("Cafe Net"), QStringLiteral("s3cret pass")}}));
    EXPECT_EQ(preventDisconnect, (QList<bool>{true, false}));
    EXPECT_TRUE(bench.model->errorText().isEmpty());
    EXPECT_TRUE(bench.providers.main.devices().isEmpty());
}

TEST(ScannerModel, FailedHotspotJoinIsToldAndScanningResumes)
{
    ScannerBench bench;
    // The join fails, so one failure toast appears and nothing is joined, yet scanning resumes.
    bench.sim.platform->wifi().setJoinError(QStringLiteral("wrong password"));
    bench.model->onScan(encryption::encryptString(QStringLiteral("Cafe Net | nope"), kCipher));
    QTRY_VERIFY_WITH_TIMEOUT(bench.model->accepting(), 5000);
    EXPECT_TRUE(bench.toastTexts() == QStringList{QStringLiteral("Failed to connect.")});
    EXPECT_TRUE(bench.sim.platform->wifi().joined().isEmpty());
}

TEST(ScannerModel, CameraPictureOfADeviceCodeAddsTheDeviceAndReleaseStopsTheCamera)
{
    ScannerBench bench;
    QTemporaryDir folder;
    ASSERT_TRUE(tools::qrPicture(kDeskCode).save(QDir(folder.path()).filePath("code.png"), "PNG"));
    SimulatedCamera& camera = bench.sim.platform->simulatedCamera();
    camera.setFolder(folder.path());
    QSignalSpy home(bench.model.get(), &ScannerModel::deviceAdded);
    // The simulated camera shows pictures from the folder. When the decoder finds kDeskCode in
    // code.png, the model adds the device and keeps the last picture as its frame.
    bench.model->startCamera();
    EXPECT_TRUE(camera.running());
    QTRY_COMPARE_WITH_TIMEOUT(home.count(), 1, 10000);
    EXPECT_FALSE(bench.model->frame().isNull());
    EXPECT_EQ(bench.providers.main.devices().first().name, QStringLiteral("Desk"));
    // releaseCamera stops the camera exactly once.
    bench.model->releaseCamera();
    EXPECT_FALSE(camera.running());
    EXPECT_EQ(camera.stops(), 1);
}

TEST(ScannerModel, DesktopHasNoCameraToStart)
{
    ScannerBench bench(PlatformKind::Linux);
    // The simulated Linux platform has no camera. There is no message until startCamera is called,
    // and the simulated camera is never started.
    EXPECT_FALSE(bench.model->hasCamera());
    EXPECT_TRUE(bench.model->cameraMessage().isEmpty());
    bench.model->startCamera();
    EXPECT_EQ(bench.model->cameraMessage(), QStringLiteral("No camera found."));
    bench.model->releaseCamera();
    EXPECT_EQ(bench.sim.platform->simulatedCamera().starts(), 0);
}

// A camera that shows one picture and then fails as it is told to.
class FailingCamera : public Camera {
public:
    void start() override
    {
        m_running = true;
        CameraFrame frame;
        // start emits one 8 by 8 grey frame given as raw luminance rather than encoded bytes, so
        // the model has a picture before the failure.
        frame.width = frame.height = frame.stride = 8;
        frame.luminance = QByteArray(64, '\x80');
        emit frameReady(frame);
    }
    void stop() override { m_running = false; }
    bool running() const override { return m_running; }
    void fail(CameraFailure failure)
    {
        // running() is already false when failed is emitted, so the model sees a stopped camera
        // while handling it.
        m_running = false;
        emit failed(failure);
    }

private:
    bool m_running = false;
};

TEST(ScannerModel, CameraFailureReplacesThePictureWithItsMessage)
{
    const struct {
        CameraFailure failure;
        QString message;
    } cases[] = {
        {CameraFailure::NoDevice, QStringLiteral("No camera found.")},
        {CameraFailure::Unavailable,
         QStringLiteral("The camera can't be used right now. Another app may be using it.")},
        {CameraFailure::Disconnected, QStringLiteral("The camera was disconnected.")},
    };
    for (const auto& c : cases) {
        ScannerBench bench;
        auto owned = std::make_unique<FailingCamera>();
        FailingCamera* camera = owned.get();
        bench.sim.platform->useCamera(std::move(owned));
        // The model is rebuilt after useCamera, so the new one is made with the failing camera in
        // place.
        bench.model = std::make_unique<ScannerModel>(ScannerModel::Parts{
            *bench.sim.platform, bench.providers.main, bench.providers.appState, bench.prompter, kCipher});
        // The spy starts before startCamera. An empty message that stays empty emits no change, so
        // the one counted change comes from the failure.
        QSignalSpy message(bench.model.get(), &ScannerModel::cameraMessageChanged);
        bench.model->startCamera();
        EXPECT_FALSE(bench.model->frame().isNull()) << c.message.toStdString();
        camera->fail(c.failure);
        EXPECT_EQ(bench.model->cameraMessage(), c.message);
        EXPECT_EQ(message.count(), 1);
        // A failure also drops the last picture.
        EXPECT_TRUE(bench.model->frame().isNull()) << c.message.toStdString();
        EXPECT_FALSE(camera->running());
        // Coming back to the page tries again.
        bench.model->startCamera();
        EXPECT_TRUE(bench.model->cameraMessage().isEmpty());
        EXPECT_TRUE(camera->running());
    }
}

TEST(QtCamera, WithoutACameraDeviceReportsNoneAndStaysStopped)
{
    QtCamera camera;
    // The check only means something when no video input exists, so machines with a camera skip
    // it.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    QSignalSpy failed(&camera, &Camera::failed);
    camera.start();
    // With no device, start reports NoDevice through failed before it returns and leaves the
    // camera stopped.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(0).value<CameraFailure>(), CameraFailure::NoDevice);
    EXPECT_FALSE(camera.running());
    camera.stop();
}

} // namespace
