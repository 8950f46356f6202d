#include "wrapper/gui_run.h"

#include "app/shutdown_signals.h"
#include "au_system.h"
#include "core/misc/received_content.h"
#include "font_loader.h"
#include "platform/qt_camera.h"
#include "platform/simulated/simulated_platform.h"
#include "ui/gui_context.h"
#include "wrapper/gui_options.h"
#include "wrapper/gui_startup.h"
#include "core/network/local_peer_proxy.h"
#include "wrapper/render_backend.h"
#include "wrapper/screenshot.h"
#include "wrapper/wrapper_context.h"
#include "wrapper/wrapper_init.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace ovra {

namespace {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// The kit's haptic pulse goes through the user's vibration setting like every other one.
class PlatformSystemBars : public ui::SystemBars {
public:
    explicit PlatformSystemBars(AppContext& context) : m_context(context) {}
    void vibrate(const QList<int>& pattern, int intensity) override
    {
        vibrateDevice(m_context.platform(), m_context.settings(), intensity, pattern);
    }

private:
    AppContext& m_context;
};

// Owns what the window needs for the life of the process, in the order it is made.
class GuiRunner : public QObject {
public:
    GuiRunner(RunOptions options, GuiOptions gui)
        : m_options(std::move(options)), m_gui(std::move(gui)), m_err(stderr)
    {
    }

    ~GuiRunner() override
    {
        ui::AuSystem::install(nullptr);
        GuiContext::install(nullptr);
        WrapperContext::install(nullptr);
    }

    QCoro::Task<void> start()
    {
        try {
            m_started = co_await startUp(m_options, sharingPlatform(), defaultStartupSteps());
            const auto deployment = app::DeploymentConfig::loadFromAssets();
            m_guiContext = std::make_unique<GuiContext>(
                *m_started.context, deployment.links, m_gui.dark,
                m_started.notifications.get(), m_started.tls.get());
            m_guiContext->setQrCipher(encryption::QrCipherKey::fromTexts(deployment.qrCipher.key,
                                                                         deployment.qrCipher.iv));
        } catch (const std::exception& error) {
            m_err << "ovra: " << error.what() << "\n";
            m_err.flush();
            QCoreApplication::exit(Failure);
            co_return;
        }
        GuiContext::install(m_guiContext.get());
        m_wrapperContext = std::make_unique<WrapperContext>(*m_started.context, m_gui.sharedFiles,
                                                            m_gui.sharedText);
        WrapperContext::install(m_wrapperContext.get());
        ui::AuSystem::install(std::make_shared<PlatformSystemBars>(*m_started.context));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        prepareWindow(*m_engine);

        if (m_gui.screenshotFile) {
            const bool written = co_await takeScreenshot(*m_engine, *m_guiContext, m_gui, m_err);
            if (written)
                std::printf("wrote %s\n", qPrintable(*m_gui.screenshotFile));
            m_err.flush();
            QCoreApplication::exit(written ? Success : Failure);
            co_return;
        }
        m_engine->load(QUrl(QString::fromLatin1(kAppQml)));
        if (m_engine->rootObjects().isEmpty()) {
            m_err << "ovra: the window could not be built.\n";
            m_err.flush();
            QCoreApplication::exit(Failure);
        }
    }

private:
    // A simulated phone gets what the command line shares through its share sheet, where a
    // real phone's share would arrive.
    std::unique_ptr<Platform> sharingPlatform() const
    {
        auto platform = makePlatform(m_options, [] { return std::make_unique<QtCamera>(); });
        if (auto* simulated = dynamic_cast<SimulatedPlatform*>(platform.get());
            simulated && !isDesktop(simulated->kind()))
            simulated->setSharedAtLaunch(m_gui.sharedFiles, m_gui.sharedText);
        return platform;
    }

    RunOptions m_options;
    GuiOptions m_gui;
    QTextStream m_err;
    Started m_started;
    std::unique_ptr<GuiContext> m_guiContext;
    std::unique_ptr<WrapperContext> m_wrapperContext;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace

int runGui(int& argc, char** argv, RunOptions options)
{
    QTextStream err(stderr);
    const GuiOptionsResult parsed = parseGuiOptions(options.arguments);
    if (!parsed.error.isEmpty()) {
        err << "ovra: " << parsed.error << "\n";
        return UsageError;
    }
    const GuiOptions& gui = parsed.options;
    if (gui.screenshotFile && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without any display the toolkit would abort with a plugin error that helps nobody on a
    // headless server or over SSH.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        err << "ovra: no display to open a window on; without one, receive with `ovra serve` "
               "and send with `ovra send` (see ovra --help).\n";
        return Failure;
    }

    // The toolkit is ready for platform calls before anything else happens. It sees only the
    // program name: Qt would take our --platform for its own window-system option.
    Q_UNUSED(argc)
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ovra"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    chooseRenderBackend();
    useDirectConnectionsToLocalPeers();
    // The one language the texts are written in; dates and numbers follow it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A window stopped by SIGTERM or SIGINT closes its servers and partial files like a closed window.
    quitOnShutdownSignals();

    // A screenshot never touches the user's data: it runs on a scratch store. Only then: a
    // window stopped by a signal would leave its scratch folder behind.
    std::optional<QTemporaryDir> scratch;
    if (gui.screenshotFile) {
        scratch.emplace();
        if (!scratch->isValid()) {
            err << "ovra: cannot make a scratch folder for the screenshot.\n";
            return Failure;
        }
        options.dataDirectory = scratch->path();
    }
    ui::loadBundledFonts();

    GuiRunner runner(std::move(options), gui);
    // Start-up runs inside the event loop so that a failing step can end it.
    QTimer::singleShot(0, &runner, [&runner] { runner.start(); });
    return app.exec();
}

} // namespace ovra
