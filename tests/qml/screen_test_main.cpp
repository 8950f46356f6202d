// Qt Quick Test runner for the screens: one ctest entry per tst_screen_*.qml (-input FILE).
// Each file runs in its own process on a simulated platform (OVRA_TEST_PLATFORM, default Linux)
// with a fresh data folder.
#include "core/context/app_context.h"
#include "app/deployment_config.h"
#include "core/discovery/discovery_service.h"
#include "core/file_transfer/progress_service.h"
#include "providers/providers.h"
#include "font_loader.h"
#include "platform/simulated/simulated_platform.h"
#include "ui/gui_context.h"
#include "wrapper/wrapper_context.h"
#include "wrapper/wrapper_init.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

// What a test may do to the simulated device behind the screens.
class TestHost : public QObject {
    Q_OBJECT
public:
    // Only references are held; Setup owns the platform, context and GUI context for the whole
    // process, and the engine given as parent deletes this object.
    TestHost(ovra::SimulatedPlatform& platform, ovra::AppContext& context, ovra::GuiContext& gui,
             QObject* parent)
        : QObject(parent), m_platform(platform), m_context(context), m_gui(gui) {}

    // What the tap on the receiver's "files received" toast does.
    Q_INVOKABLE void openHistory() { m_gui.prompter()->openHistory(); }
    // The shared state the home screen shows.
    Q_INVOKABLE void addDevice(const QString& id, const QString& name, const QString& ip,
                               const QString& platform)
    {
        // The id goes in twice: as the key and as the third field of the OvraDevice, after name
        // and address.
        m_gui.shownProviders().main.addDevice(id, ovra::OvraDevice{name, ip, id, platform});
    }
    Q_INVOKABLE void clearDevices()
    {
        auto& main = m_gui.shownProviders().main;
        for (const auto& device : main.devices())
            main.removeDevice(device.id);
    }
    Q_INVOKABLE void removeDevice(const QString& id) { m_gui.shownProviders().main.removeDevice(id); }
    Q_INVOKABLE bool hasDevice(const QString& id) { return m_gui.shownProviders().main.device(id).has_value(); }
    Q_INVOKABLE void setReceiving(const QString& name)
    {
        // An empty name clears the file being received (std::nullopt); any other name becomes the
        // current file, so setReceiving("") ends a receive.
        m_gui.shownProviders().receiving.setCurrentFile(name.isEmpty() ? std::nullopt
                                                                        : std::optional<QString>(name));
    }
    Q_INVOKABLE void setSending(bool sending) { m_gui.shownProviders().sending.setSending(sending); }
    Q_INVOKABLE int attachedCount() { return m_gui.shownProviders().sending.fileCount(); }
    Q_INVOKABLE void clearAttached() { m_gui.shownProviders().sending.setFiles({}); }
    // Both progress hooks go through static entry points of the services rather than through the
    // context, so they reach whatever listens in this process.
    Q_INVOKABLE void sweepProgress(int host) { ovra::DiscoveryService::discoveryStream().add(host); }
    Q_INVOKABLE void receiveProgress(double fraction) { ovra::ProgressService::progressSink(fraction); }
    Q_INVOKABLE void setAutoDiscover(bool on) { m_context.settings().set(ovra::settings::AutoDiscover, on); }
    Q_INVOKABLE void setPickedFiles(const QStringList& paths) { m_platform.setPickedFiles(paths); }
    // The share sheet: another app shares into the running app.
    Q_INVOKABLE void shareFiles(const QStringList& paths) { m_platform.simulateFilesShared(paths); }
    Q_INVOKABLE void shareText(const QString& text) { m_platform.simulateTextShared(text); }
    Q_INVOKABLE void clearShared()
    {
        // Files and text are both cleared, so no share from an earlier test is left pending in the
        // share-intent provider.
        m_gui.shownProviders().shareIntent.setFiles({});
        m_gui.shownProviders().shareIntent.setText(std::nullopt);
    }
    // A file of `size` bytes in the data folder; its path.
    Q_INVOKABLE QString makeFile(const QString& name, int size)
    {
        // The path is joined with a plain '/', so a name with subfolders needs them to exist. When
        // open fails nothing is written, but the path is still returned.
        const QString path = m_context.supportDirectory() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(size, 'x'));
        return path;
    }

    Q_INVOKABLE void setConnectivity(const QString& kind)
    {
        using ovra::ConnectivityKind;
        // Only the exact lower-case words are matched; any other text, such as "WiFi" or "", gives
        // ConnectivityKind::None.
        const ConnectivityKind value = kind == QLatin1String("wifi")     ? ConnectivityKind::Wifi
                                       : kind == QLatin1String("mobile") ? ConnectivityKind::Mobile
                                       : kind == QLatin1String("ethernet") ? ConnectivityKind::Ethernet
                                                                           : ConnectivityKind::None;
        m_platform.setConnectivity(value);
    }
    Q_INVOKABLE void setSetupComplete(bool complete)
    {
        m_context.settings().set(ovra::settings::SetupComplete, complete);
    }
    Q_INVOKABLE bool setupComplete() const { return m_context.settings().get(ovra::settings::SetupComplete); }
    Q_INVOKABLE QString name() const { return m_context.settings().get(ovra::settings::Name); }
    Q_INVOKABLE bool showReview() const { return m_context.settings().get(ovra::settings::ShowReview); }
    Q_INVOKABLE void setShowReview(bool show) { m_context.settings().set(ovra::settings::ShowReview, show); }
    // The simulated platform keeps a list of the calls made on it; clearCalls lets a test check
    // only what follows.
    Q_INVOKABLE QStringList calls() const { return m_platform.calls(); }
    Q_INVOKABLE void clearCalls() { m_platform.clearCalls(); }
    Q_INVOKABLE bool cameraRunning() { return m_platform.simulatedCamera().running(); }
    Q_INVOKABLE void refusePermission(const QString& which)
    {
        // Only "camera" is recognised; any other name changes nothing. allowAllPermissions sets
        // camera, storage and location back to granted.
        if (which == QLatin1String("camera"))
            m_platform.setPermissionAnswer(ovra::Permission::Camera, false);
    }
    // The screens made after this see another kind of device (settings defaults stay those
    // of the kind the test file started with).
    Q_INVOKABLE void setPlatformKind(const QString& kind)
    {
        // Unknown text falls back to Linux, the same fallback Setup uses for OVRA_TEST_PLATFORM.
        m_platform.setKind(ovra::platformFromText(kind).value_or(ovra::PlatformKind::Linux));
    }
    Q_INVOKABLE QVariant storedSetting(const QString& name) const
    {
        // An unknown setting name, or a setting that has never been stored, gives an empty
        // QVariant, so a default value is never reported as stored. Otherwise the stored value
        // comes back as text.
        const auto descriptor = ovra::settings::Settings::descriptor(name);
        if (!descriptor || !m_context.settings().isStored(*descriptor))
            return {};
        return m_context.settings().getAsText(*descriptor);
    }
    Q_INVOKABLE void setTrusted(const QStringList& ids)
    {
        // The whole Trusted setting is replaced: ids {"a", "b"} give a → "Device a" and b →
        // "Device b", and trustedCount() then reads 2.
        ovra::settings::TextMap map;
        for (const QString& id : ids)
            map.insert(id, QStringLiteral("Device ") + id);
        m_context.settings().set(ovra::settings::Trusted, map);
    }
    Q_INVOKABLE int trustedCount() const { return int(m_context.settings().get(ovra::settings::Trusted).size()); }
    Q_INVOKABLE void setPackageVersion(const QString& version, const QString& build)
    {
        m_platform.setPackageInfo({version, build});
    }
    // A received file in the history; with `create` the file exists with `size` bytes.
    Q_INVOKABLE QString addHistoryFile(const QString& name, bool create, int size)
    {
        // The history entry is added whether or not the file is created, so create=false leaves an
        // entry pointing at a missing file. The name also serves as both names passed to the log.
        const QString path = m_context.supportDirectory() + QStringLiteral("/received/") + name;
        if (create) {
            QDir().mkpath(m_context.supportDirectory() + QStringLiteral("/received"));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(size, 'x'));
        }
        m_context.log().addToTransferHistory(name, name, path);
        return path;
    }
    Q_INVOKABLE void writeLog(const QByteArray& content)
    {
        // The log is cleared through the log object first, and only then is its file overwritten
        // directly with `content`.
        m_context.log().clearLog();
        QFile file(m_context.log().logPath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    Q_INVOKABLE QByteArray readLog() const
    {
        QFile file(m_context.log().logPath());
        // A log file that cannot be opened reads as an empty byte array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Q_INVOKABLE void allowAllPermissions()
    {
        for (auto p : {ovra::Permission::Camera, ovra::Permission::Storage, ovra::Permission::Location})
            m_platform.setPermissionAnswer(p, true);
    }

private:
    ovra::SimulatedPlatform& m_platform;
    ovra::AppContext& m_context;
    ovra::GuiContext& m_gui;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    // This runs before any QML engine exists. It builds the platform, the context, the GUI context
    // and the wrapper context in that order, each over the one before.
    void applicationAvailable()
    {
        ovra::ui::loadBundledFonts();
        // OVRA_TEST_PLATFORM defaults to "Linux", and text that names no kind also gives Linux.
        const auto kind = ovra::platformFromText(qEnvironmentVariable("OVRA_TEST_PLATFORM", "Linux"))
                              .value_or(ovra::PlatformKind::Linux);
        // The raw pointer is taken before ownership moves into AppContext::open; it stays valid as
        // long as m_context lives.
        auto platform = std::make_unique<ovra::SimulatedPlatform>(kind, m_dir.path());
        m_platform = platform.get();
        // Pointing the data directory at the temporary folder gives every test file fresh stored
        // data.
        ovra::RunOptions options;
        options.dataDirectory = m_dir.path();
        m_context = ovra::AppContext::open(options, std::move(platform));
        ovra::app::LinkSettings links;
        links.downloadPage = QStringLiteral("https://example.org/download");
        m_gui = std::make_unique<ovra::GuiContext>(*m_context, links, false);
        // Both contexts are installed process-wide here and uninstalled in cleanupTestCase.
        ovra::GuiContext::install(m_gui.get());
        m_wrapper = std::make_unique<ovra::WrapperContext>(*m_context);
        ovra::WrapperContext::install(m_wrapper.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The engine is prepared first, then testHost is exposed to every test file's QML.
        ovra::prepareWindow(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("testHost"),
                                                  new TestHost(*m_platform, *m_context, *m_gui, engine));
    }

    // The global pointers are cleared before Setup's members are destroyed, so no installed
    // pointer outlives its object.
    void cleanupTestCase()
    {
        ovra::GuiContext::install(nullptr);
        ovra::WrapperContext::install(nullptr);
    }

private:
    // Members are destroyed in reverse order: the wrapper and GUI contexts go before the context
    // they reference, and the folder goes last, after everything that used it.
    QTemporaryDir m_dir;
    ovra::SimulatedPlatform* m_platform = nullptr;
    std::unique_ptr<ovra::AppContext> m_context;
    std::unique_ptr<ovra::GuiContext> m_gui;
    std::unique_ptr<ovra::WrapperContext> m_wrapper;
};

} // namespace

// The macro supplies main; Qt Quick Test calls the Setup slots at the matching stages of the run.
QUICK_TEST_MAIN_WITH_SETUP(ovra_screens, Setup)

#include "screen_test_main.moc"
