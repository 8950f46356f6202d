#pragma once

#include "platform/file_picker.h"
#include "platform/platform.h"
#include "platform/share_sheet.h"
#include "platform/simulated/simulated_camera.h"
#include "platform/simulated/simulated_wifi.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace ovra {

// A platform of any kind whose answers are set by hand and which records what was asked of it,
// so that phone and Windows behaviour can be exercised on this machine.
class SimulatedPlatform : public Platform, public FilePicker, public ShareSheet {
    Q_OBJECT
public:
    explicit SimulatedPlatform(PlatformKind kind, QString supportDirectory = {},
                               QObject* parent = nullptr);

    PlatformKind kind() const override;
    QString applicationSupportDirectory() const override;
    QString temporaryDirectory() const override;
    QString downloadsDirectory() const override;
    QString deviceName() const override;
    ConnectivityKind connectivity() const override;
    std::optional<QString> wifiIpv4() const override;
    std::optional<QString> wifiName() const override;
    QList<NetworkInterfaceInfo> interfaces() const override;
    PackageInfo packageInfo() const override;
    bool hasVibrator() const override;
    bool hasCustomVibrations() const override;
    void vibrate(const QList<int>& pattern, int intensity) override;
    void saveImageToGallery(const QByteArray& bytes, const QString& name) override;
    void saveVideoToGallery(const QString& path) override;
    void shareFiles(const QStringList& paths) override;
    void shareText(const QString& text) override;
    QStringList sharedFilesAtLaunch() const override { return m_launchFiles; }
    std::optional<QString> sharedTextAtLaunch() const override { return m_launchText; }
    void listen(FilesShared files, TextShared text) override
    {
        m_filesShared = std::move(files);
        m_textShared = std::move(text);
    }
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    WindowEffects* windowEffects() override;
    QString operatingSystemVersion() const override;
    bool prefersDarkMode() const override;
    std::optional<quint32> accentColor() const override;
    bool permissionGranted(Permission permission) const override;
    void requestPermission(Permission permission, std::function<void(bool)> done) override;
    bool reviewAvailable() const override;
    void requestReview() override;
    WifiJoiner* wifiJoiner() override { return &m_wifi; }

    SimulatedWifi& wifi() { return m_wifi; }
    // Phones have a back camera (the filmed folder, or the one given below); desktops none.
    Camera* camera() override
    {
        if (isDesktop(m_kind))
            return nullptr;
        return m_machineCamera ? m_machineCamera.get() : &m_camera;
    }
    SimulatedCamera& simulatedCamera() { return m_camera; }
    // A camera of this machine in place of the filmed folder.
    void useCamera(std::unique_ptr<Camera> camera) { m_machineCamera = std::move(camera); }
    void pickFiles(std::function<void(QStringList)> done) override;
    void pickFromGallery(bool video, std::function<void(QStringList)> done) override;

    // Every call above appends its name here, in order; calls with arguments append
    // "name(arguments)".
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    void setKind(PlatformKind kind) { m_kind = kind; }
    void setApplicationSupportDirectory(QString dir) { m_supportDirectory = std::move(dir); }
    void setTemporaryDirectory(QString dir) { m_temporaryDirectory = std::move(dir); }
    void setDownloadsDirectory(QString dir) { m_downloadsDirectory = std::move(dir); }
    void setDeviceName(QString name) { m_deviceName = std::move(name); }
    // Makes deviceName() throw with this text, as a refusing platform service would.
    void setDeviceNameFailure(QString message) { m_deviceNameFailure = std::move(message); }
    void setWifiIpv4(std::optional<QString> address) { m_wifiIpv4 = std::move(address); }
    void setWifiName(std::optional<QString> name) { m_wifiName = std::move(name); }
    void setInterfaces(QList<NetworkInterfaceInfo> list) { m_interfaces = std::move(list); }
    void setPackageInfo(PackageInfo info) { m_packageInfo = std::move(info); }
    void setVibrator(bool present, bool custom) { m_hasVibrator = present; m_customVibrations = custom; }
    // Changes the connectivity and tells listeners, as a real connectivity event would.
    void setConnectivity(ConnectivityKind kind);
    // Delivers a foreground, background or other lifecycle event, as a phone's system would.
    void simulateLifecycle(LifecycleEvent event) { emit lifecycleChanged(event); }
    void setOperatingSystemVersion(QString text) { m_osVersion = std::move(text); }
    void setPrefersDarkMode(bool dark) { m_darkMode = dark; }
    // Changes the accent palette's seed and tells listeners.
    void setAccentColor(std::optional<quint32> argb);
    // Phones start with nothing granted; desktops with everything.
    void setPermissionGranted(Permission permission, bool granted) { m_granted[permission] = granted; }
    // What the simulated user answers when asked for a permission (default: grants it).
    void setPermissionAnswer(Permission permission, bool grant) { m_answers[permission] = grant; }
    void setReviewAvailable(bool available) { m_reviewAvailable = available; }
    // What the simulated share sheet launches the app with (the window hands its command line's
    // files or --share-text here on a simulated phone).
    void setSharedAtLaunch(QStringList files, std::optional<QString> text)
    {
        m_launchFiles = std::move(files);
        m_launchText = std::move(text);
    }
    // Another app shares into the running app.
    void simulateFilesShared(const QStringList& paths)
    {
        if (m_filesShared)
            m_filesShared(paths);
    }
    void simulateTextShared(const QString& text)
    {
        if (m_textShared)
            m_textShared(text);
    }
    // What the simulated user picks next in the file or gallery picker (empty: cancels).
    void setPickedFiles(QStringList paths) { m_picked = std::move(paths); }

private:
    void record(const char* call) const { m_calls << QString::fromLatin1(call); }

    PlatformKind m_kind;
    QString m_supportDirectory;
    QString m_temporaryDirectory;
    QString m_downloadsDirectory;
    QString m_deviceName = QStringLiteral("Simulated Device");
    QString m_deviceNameFailure;
    ConnectivityKind m_connectivity = ConnectivityKind::Wifi;
    std::optional<QString> m_wifiIpv4;
    std::optional<QString> m_wifiName;
    QList<NetworkInterfaceInfo> m_interfaces;
    PackageInfo m_packageInfo{QStringLiteral(OVRA_VERSION_NAME), QStringLiteral(OVRA_BUILD_NUMBER)};
    bool m_hasVibrator = true;
    bool m_customVibrations = true;
    QString m_osVersion;
    bool m_darkMode = false;
    std::optional<quint32> m_accentColor;
    QMap<Permission, bool> m_granted;
    QMap<Permission, bool> m_answers;
    bool m_reviewAvailable = true;
    QStringList m_picked;
    QStringList m_launchFiles;
    std::optional<QString> m_launchText;
    FilesShared m_filesShared;
    TextShared m_textShared;
    std::unique_ptr<WindowEffects> m_windowEffects;
    SimulatedWifi m_wifi;
    SimulatedCamera m_camera;
    std::unique_ptr<Camera> m_machineCamera;
    mutable QStringList m_calls;
};

} // namespace ovra
