/*
 * Most getters log their name through record, and each action logs a formatted line into m_calls,
 * so a test reads back one ordered list of calls. The window-effects helper writes into the same
 * list. The answers come from fields set by hand. Permission requests and window effects finish
 * later through a zero-delay timer, while the pickers call back at once. A permission nobody has
 * set follows the platform kind: granted on desktops, refused on phones.
 */
#include "platform/simulated/simulated_platform.h"

#include <QTimer>

namespace ovra {

namespace {

// A value outside the four cases gives an empty name in the log.
QString permissionText(Permission permission)
{
    switch (permission) {
    case Permission::Camera: return QStringLiteral("camera");
    case Permission::Gallery: return QStringLiteral("gallery");
    case Permission::Storage: return QStringLiteral("storage");
    case Permission::Location: return QStringLiteral("location");
    }
    return {};
}

// The value is zero-padded to eight hex digits and uppercased: 0x80FF becomes "#000080FF".
QString argbText(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Records every request in the platform's call list and completes from the event loop, as a
// real window-effects facility would.
class SimulatedWindowEffects : public WindowEffects {
public:
    // m_calls refers to the platform's own list, so this object must not outlive the platform that
    // owns it through m_windowEffects.
    SimulatedWindowEffects(QObject* context, QStringList& calls) : m_context(context), m_calls(calls) {}

    void initialize(Done done) override
    {
        m_calls << QStringLiteral("windowEffects.initialize");
        complete(std::move(done));
    }
    void setEffect(WindowEffectKind kind, quint32 tint, bool dark, Done done) override
    {
        m_calls << QStringLiteral("windowEffects.setEffect(%1;%2;%3)")
                       .arg(windowEffectText(kind), argbText(tint),
                            dark ? QStringLiteral("dark") : QStringLiteral("light"));
        complete(std::move(done));
    }
    void showWindowControls() override { m_calls << QStringLiteral("windowEffects.showWindowControls"); }
    void enableFullSizeContentView() override
    {
        m_calls << QStringLiteral("windowEffects.enableFullSizeContentView");
    }
    void hideTitle() override { m_calls << QStringLiteral("windowEffects.hideTitle"); }
    void makeTitlebarTransparent() override
    {
        m_calls << QStringLiteral("windowEffects.makeTitlebarTransparent");
    }

private:
    // Done runs on m_context's event loop after the request has returned, never inside it. An
    // empty Done is dropped.
    void complete(Done done)
    {
        if (done)
            QTimer::singleShot(0, m_context, std::move(done));
    }

    QObject* m_context;
    QStringList& m_calls;
};

} // namespace

// The two derived directories are fixed here: "/s" gives "/s/tmp" and "/s/Downloads". A later
// setApplicationSupportDirectory leaves them as they are. With an empty support directory both
// stay empty.
SimulatedPlatform::SimulatedPlatform(PlatformKind kind, QString supportDirectory, QObject* parent)
    : Platform(parent), m_kind(kind), m_supportDirectory(std::move(supportDirectory))
{
    if (!m_supportDirectory.isEmpty()) {
        m_temporaryDirectory = m_supportDirectory + QStringLiteral("/tmp");
        m_downloadsDirectory = m_supportDirectory + QStringLiteral("/Downloads");
    }
}

PlatformKind SimulatedPlatform::kind() const
{
    return m_kind;
}

QString SimulatedPlatform::applicationSupportDirectory() const
{
    // record appends to the mutable m_calls, which lets const getters log too.
    record("applicationSupportDirectory");
    return m_supportDirectory;
}

QString SimulatedPlatform::temporaryDirectory() const
{
    record("temporaryDirectory");
    return m_temporaryDirectory;
}

QString SimulatedPlatform::downloadsDirectory() const
{
    record("downloadsDirectory");
    return m_downloadsDirectory;
}

QString SimulatedPlatform::deviceName() const
{
    record("deviceName");
    // Any non-empty failure text makes the call throw after it has been logged. Empty text means
    // the name is returned.
    if (!m_deviceNameFailure.isEmpty())
        throw PlatformError(m_deviceNameFailure.toStdString());
    return m_deviceName;
}

ConnectivityKind SimulatedPlatform::connectivity() const
{
    record("connectivity");
    return m_connectivity;
}

std::optional<QString> SimulatedPlatform::wifiIpv4() const
{
    record("wifiIpv4");
    return m_wifiIpv4;
}

std::optional<QString> SimulatedPlatform::wifiName() const
{
    record("wifiName");
    return m_wifiName;
}

QList<NetworkInterfaceInfo> SimulatedPlatform::interfaces() const
{
    record("interfaces");
    return m_interfaces;
}

PackageInfo SimulatedPlatform::packageInfo() const
{
    record("packageInfo");
    return m_packageInfo;
}

bool SimulatedPlatform::hasVibrator() const
{
    record("hasVibrator");
    return m_hasVibrator;
}

bool SimulatedPlatform::hasCustomVibrations() const
{
    record("hasCustomVibrations");
    return m_customVibrations;
}

void SimulatedPlatform::vibrate(const QList<int>& pattern, int intensity)
{
    QStringList steps;
    for (int step : pattern)
        steps << QString::number(step);
    // A pattern of {0, 100, 50} at intensity 128 logs "vibrate(0,100,50;128)".
    m_calls << QStringLiteral("vibrate(%1;%2)").arg(steps.join(QLatin1Char(','))).arg(intensity);
}

void SimulatedPlatform::saveImageToGallery(const QByteArray& bytes, const QString& name)
{
    m_calls << QStringLiteral("saveImageToGallery(%1;%2)").arg(name).arg(bytes.size());
}

void SimulatedPlatform::saveVideoToGallery(const QString& path)
{
    m_calls << QStringLiteral("saveVideoToGallery(%1)").arg(path);
}

void SimulatedPlatform::shareFiles(const QStringList& paths)
{
    m_calls << QStringLiteral("shareFiles(%1)").arg(paths.join(QLatin1Char(';')));
}

void SimulatedPlatform::shareText(const QString& text)
{
    m_calls << QStringLiteral("shareText(%1)").arg(text);
}

bool SimulatedPlatform::openUrl(const QString& url)
{
    m_calls << QStringLiteral("openUrl(%1)").arg(url);
    // Opening always reports success. The log is the only effect.
    return true;
}

bool SimulatedPlatform::openFile(const QString& path)
{
    m_calls << QStringLiteral("openFile(%1)").arg(path);
    return true;
}

void SimulatedPlatform::setConnectivity(ConnectivityKind kind)
{
    m_connectivity = kind;
    // Listeners are told even when the kind is unchanged.
    emit connectivityChanged(kind);
}

WindowEffects* SimulatedPlatform::windowEffects()
{
    // Only Windows and macOS have a window material.
    if (m_kind != PlatformKind::Windows && m_kind != PlatformKind::MacOS)
        return nullptr;
    // The helper is made once and kept. If setKind later moves to a phone, calls return nullptr
    // but the object lives on.
    if (!m_windowEffects)
        m_windowEffects = std::make_unique<SimulatedWindowEffects>(this, m_calls);
    return m_windowEffects.get();
}

QString SimulatedPlatform::operatingSystemVersion() const
{
    record("operatingSystemVersion");
    return m_osVersion;
}

bool SimulatedPlatform::prefersDarkMode() const
{
    record("prefersDarkMode");
    return m_darkMode;
}

std::optional<quint32> SimulatedPlatform::accentColor() const
{
    record("accentColor");
    return m_accentColor;
}

void SimulatedPlatform::setAccentColor(std::optional<quint32> argb)
{
    m_accentColor = argb;
    emit accentColorChanged();
}

bool SimulatedPlatform::permissionGranted(Permission permission) const
{
    m_calls << QStringLiteral("permissionGranted(%1)").arg(permissionText(permission));
    // An explicit setPermissionGranted wins. Otherwise desktops report granted and phones refused.
    return m_granted.value(permission, isDesktop(m_kind));
}

void SimulatedPlatform::requestPermission(Permission permission, std::function<void(bool)> done)
{
    m_calls << QStringLiteral("requestPermission(%1)").arg(permissionText(permission));
    // A refusing answer never takes back an earlier grant, because granted is ORed with the stored
    // state. The result is stored so that permissionGranted sees it.
    const bool granted = m_answers.value(permission, true) || m_granted.value(permission, false);
    m_granted[permission] = granted;
    // The answer arrives from the event loop, after requestPermission has returned.
    QTimer::singleShot(0, this, [done = std::move(done), granted] {
        if (done)
            done(granted);
    });
}

bool SimulatedPlatform::reviewAvailable() const
{
    record("reviewAvailable");
    return m_reviewAvailable;
}

void SimulatedPlatform::requestReview()
{
    record("requestReview");
}

void SimulatedPlatform::pickFiles(std::function<void(QStringList)> done)
{
    record("pickFiles");
    // The callback runs synchronously with the preset list, and an empty list stands for a
    // cancelled pick.
    done(m_picked);
}

void SimulatedPlatform::pickFromGallery(bool video, std::function<void(QStringList)> done)
{
    // The log names the kind picked as "video" or "images".
    m_calls << QStringLiteral("pickFromGallery(%1)").arg(video ? "video" : "images");
    done(m_picked);
}

} // namespace ovra
