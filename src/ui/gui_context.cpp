/*
 * Connects the QML window to the application: a singleton that QML obtains through create(), which
 * hands back the instance given to install(). It owns the window's prompter and the light and dark
 * colour schemes, rebuilt when the accent colour arrives or restart() runs, and it makes the page
 * models, each handed to QML with C++ ownership. The network services hang off the current Shell:
 * createShell replaces it, startNetworkServices builds and starts its services, and the page
 * models' hooks look the services up through a guarded shell pointer on every call, so they see
 * services built, started or dropped after the page was made.
 */
#include "ui/gui_context.h"

#include "app/assets.h"
#include "ui/dialogs/gui_prompter.h"
#include "ui/misc/rate_app.h"
#include "ui/setup/permissions_controller.h"
#include "ui/setup/setup_controller.h"
#include "app/shell_services.h"
#include "core/discovery/discovery_service.h"
#include "platform/file_picker.h"
#include "core/file_transfer/send_flow.h"
#include "core/speedometer/speedometer.h"

#include "core/global_state/globals.h"
#include "core/mdns/mdns_services.h"
#include "core/network/tcp_service.h"
#include "core/misc/received_content.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <QCoroFuture>

namespace ovra {

namespace {

// A guarded pointer, so create() returns null instead of a dangling pointer once the installed
// context is destroyed.
QPointer<GuiContext>& installed()
{
    static QPointer<GuiContext> instance;
    return instance;
}

// Browsing is best effort: without an mDNS daemon the sweep still finds the peers.
QCoro::Task<void> browse(QPointer<MdnsServices> mdns, AppContext& context)
{
    // The services, and their mDNS object with them, may be gone by the time the coroutine runs.
    if (!mdns)
        co_return;
    try {
        co_await mdns->discover();
    } catch (const std::exception& error) {
        // A failed browse is only logged under MDNS_SERVICE; the task itself still completes
        // normally.
        context.log().report(QStringLiteral("MDNS_SERVICE"), QString::fromUtf8(error.what()));
    }
}

} // namespace

GuiContext::GuiContext(AppContext& context, app::LinkSettings links,
                       std::optional<bool> forcedDark, NotificationService* notifications,
                       SecureTransport* tls, QObject* parent)
    : QObject(parent), m_context(context), m_links(std::move(links)), m_forcedDark(forcedDark),
      m_notifications(notifications), m_tls(tls),
      m_prompter(new ui::GuiPrompter(context.platform(), context.settings(), this))
{
    // The schemes are built before QML can read them, and again by the connection below whenever
    // the accent colour changes.
    updateSchemes();
    // The palette is an asynchronous source: the root is built again when it arrives.
    connect(&context.platform(), &Platform::accentColorChanged, this, &GuiContext::updateSchemes);
    // The window follows the desktop's light/dark switch while it runs (unless forced).
    if (!m_forcedDark)
        connect(&context.platform(), &Platform::colorSchemeChanged, this, &GuiContext::darkChanged);
    // Lifecycle tracking and the cache sweep are set up only when the platform is not a desktop.
    if (!ovra::isDesktop(context.platform().kind())) {
        connect(&context.platform(), &Platform::lifecycleChanged, this, &GuiContext::onChangeAppState);
        // Files left over from earlier shares go without holding up the first frame.
        QTimer::singleShot(0, this, [this] { clearCache(m_context.platform()); });
    }
}

void GuiContext::onChangeAppState(LifecycleEvent event)
{
    // Inactive is ignored, so a brief interruption leaves the away state as it was; Background
    // marks the app away and every other event marks it active.
    if (event == LifecycleEvent::Inactive)
        return;
    const bool away = event == LifecycleEvent::Background;
    globals().afk = away;
    appStateStream().add(away ? AppState::away : AppState::active);
}

GuiContext::~GuiContext() = default;

void GuiContext::install(GuiContext* instance)
{
    installed() = instance;
}

GuiContext* GuiContext::create(QQmlEngine*, QJSEngine*)
{
    // QML gets null when install() has not run or the installed context is gone.
    GuiContext* instance = installed();
    // Keeps the QML engine from deleting a context it did not create.
    if (instance)
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString GuiContext::platformName() const
{
    return platformText(m_context.platform().kind());
}

bool GuiContext::isDesktop() const
{
    return ovra::isDesktop(m_context.platform().kind());
}

bool GuiContext::dark() const
{
    // A forced choice wins; otherwise the platform's current preference is read on each call.
    return m_forcedDark.value_or(m_context.platform().prefersDarkMode());
}

QVariant GuiContext::lightScheme() const
{
    return m_schemes ? QVariant(m_schemes->light.toVariantMap()) : QVariant();
}

QVariant GuiContext::darkScheme() const
{
    return m_schemes ? QVariant(m_schemes->dark.toVariantMap()) : QVariant();
}

QUrl GuiContext::makerLogo() const
{
    return QUrl::fromLocalFile(app::assetPath(QStringLiteral("svg/Corvane.svg")));
}

QUrl GuiContext::appLogo() const
{
    return QUrl::fromLocalFile(app::assetPath(QStringLiteral("svg/ovra.svg")));
}

QString GuiContext::deviceName() const
{
    return m_context.settings().get(settings::Name);
}

void GuiContext::openDownloadPage()
{
    // An empty link opens nothing.
    if (!m_links.downloadPage.isEmpty())
        m_context.platform().openUrl(m_links.downloadPage);
}

void GuiContext::restart()
{
    // The schemes are rebuilt before the generation bump, so whatever reacts to generationChanged
    // already sees the current accent and UseM3 setting.
    updateSchemes();
    ++m_generation;
    emit generationChanged();
}

Shell* GuiContext::createShell(QObject* owner)
{
    // Made and adopted while the shell's bindings are set up, before any of its pages exists:
    // the page opened at launch asks for the services as soon as it is complete.
    // The shell thrown away by a restart is deleted only later; its servers go now, or the new
    // shell's could not bind the same ports.
    if (m_shell)
        m_shell->setServices(nullptr);
    // The new shell is parented to owner; owned() only stops the QML engine from deleting it.
    m_shell = owned(new Shell(owner));
    return m_shell;
}

void GuiContext::startNetworkServices()
{
    if (!m_shell)
        return;
    m_shell->setServicesRequested();
    // Without notifications or a secure transport the services are only marked requested, never
    // built.
    if (!m_notifications || !m_tls)
        return;
    // Services already built, for example by createShare, are reused and started here.
    if (!m_shell->services()) {
        m_shell->setServices(std::make_unique<ShellServices>(
            m_context, m_shell->providers(), *m_prompter, *m_tls, *m_notifications));
    }
    static_cast<ShellServices*>(m_shell->services())->start();
}

static ShellServices* shownServices(Shell* shell)
{
    // Null when there is no shell or the shell has no services yet.
    return shell ? static_cast<ShellServices*>(shell->services()) : nullptr;
}

void GuiContext::rebirthOvra()
{
    ShellServices* services = shownServices(m_shell);
    // Does nothing until the services exist and have started; the empty callback only ties the
    // task to this object's life.
    if (!services || !services->started())
        return;
    QCoro::connect(services->lifecycle().rebirthOvra(), this, [] {});
}

Providers& GuiContext::shownProviders()
{
    if (m_shell)
        return m_shell->providers();
    if (!m_standInShell)
        m_standInShell = owned(new Shell(this));
    return m_standInShell->providers();
}

ui::ScannerModel* GuiContext::createScanner(QObject* owner)
{
    Providers& providers = shownProviders();
    return owned(new ui::ScannerModel(
        {m_context.platform(), providers.main, providers.appState, *m_prompter, m_qrCipher}, owner));
}

ui::HomeModel* GuiContext::createHome(QObject* owner)
{
    // The hooks look for the services when used: they start after the home screen is made, and
    // a restart of the services keeps the screen.
    QPointer<Shell> shell = m_shell;
    ui::HomeModel::Hooks hooks;
    // Phones have pickers of their own, and so has the simulated platform of any kind (window
    // tests attach files through it); a real desktop's window shows its file dialog instead.
    hooks.picker = dynamic_cast<FilePicker*>(&m_context.platform());
    hooks.rebirth = [this] { rebirthOvra(); };
    hooks.sweep = [shell] {
        // A sweep before the services have started returns an empty future.
        if (ShellServices* services = shownServices(shell); services && services->started())
            return services->live().discovery().discover();
        return QFuture<void>();
    };
    hooks.flows = [this, shell](const QList<OvraFile>& files, const QString& ip,
                                ui::DeviceTileModel* tile) {
        ShellServices* services = shownServices(shell);
        // false tells the tile that no transfer began.
        if (!services || !services->started())
            return false;
        // The flow is parented to the tile, so it goes with the tile if it never finishes;
        // otherwise its finished signal deletes it.
        auto* flow = new SendFlow(m_context, services->live().messages(),
                                  &services->live().speedometer(), tile);
        connect(flow, &SendFlow::connected, tile, &ui::DeviceTileModel::onConnected);
        connect(flow, &SendFlow::permitted, tile, &ui::DeviceTileModel::onPermitted);
        connect(flow, &SendFlow::estimated, tile, &ui::DeviceTileModel::onEstimated);
        connect(flow, &SendFlow::finished, tile, &ui::DeviceTileModel::onFinished);
        connect(flow, &SendFlow::finished, flow, &QObject::deleteLater);
        flow->start(files, ip);
        return true;
    };
    return owned(new ui::HomeModel(m_context, shownProviders(), std::move(hooks), owner));
}

ui::ShareModel* GuiContext::createShare(QObject* owner)
{
    // Unlike startNetworkServices, this builds the services without starting them or marking them
    // requested; the share hooks below check only that services exist, not that they have started.
    if (m_shell && !m_shell->services() && m_notifications && m_tls) {
        m_shell->setServices(std::make_unique<ShellServices>(
            m_context, m_shell->providers(), *m_prompter, *m_tls, *m_notifications));
    }
    QPointer<Shell> shell = m_shell;
    ui::ShareModel::Hooks hooks;
    // On a desktop the share page gets no picker, whereas the home page takes any platform that is
    // a FilePicker.
    if (!isDesktop())
        hooks.picker = dynamic_cast<FilePicker*>(&m_context.platform());
    hooks.discover = [this, shell] {
        // The browse task is tied to the services object, so its continuation does not outlive
        // them.
        if (ShellServices* services = shownServices(shell))
            QCoro::connect(browse(&services->live().mdns(), m_context), services, [] {});
    };
    hooks.sweep = [shell] {
        if (ShellServices* services = shownServices(shell))
            return services->live().discovery().discover();
        return QFuture<void>();
    };
    hooks.tiles.ping = [shell](const QString& ip, std::chrono::milliseconds timeout,
                               std::function<void(bool)> done) {
        ShellServices* services = shownServices(shell);
        // With no services the ping is answered as failed at once.
        if (!services) {
            done(false);
            return;
        }
        services->live().messages().ping(
            ip, [done](const MessageResult& result) { done(result.ok()); }, timeout);
    };
    hooks.tiles.sendText = [shell](const QString& ip, const QString& message) {
        ShellServices* services = shownServices(shell);
        if (!services)
            return false;
        // The send's outcome is discarded; true only means the message was handed to the
        // messenger.
        services->live().messages().sendMessage(ip, message, [](const MessageResult&) {});
        return true;
    };
    hooks.tiles.flows = [this, shell](const QList<OvraFile>& files, const QString& ip,
                                      ui::ShareTileModel* tile) {
        ShellServices* services = shownServices(shell);
        if (!services)
            return false;
        // Parented to the tile and deleted on finished, as in the home page's flows.
        auto* flow = new SendFlow(m_context, services->live().messages(),
                                  &services->live().speedometer(), tile);
        connect(flow, &SendFlow::estimated, tile, &ui::ShareTileModel::onEstimated);
        connect(flow, &SendFlow::finished, tile, &ui::ShareTileModel::onFinished);
        connect(flow, &SendFlow::finished, flow, &QObject::deleteLater);
        flow->start(files, ip);
        return true;
    };
    return owned(new ui::ShareModel(m_context, shownProviders(), std::move(hooks), owner));
}

void GuiContext::updateSchemes()
{
    // Both schemes derive from the platform's accent colour and the UseM3 setting; an accent that
    // arrives later triggers another build through the constructor's connection.
    m_schemes = schemesFor(m_context.platform().accentColor(),
                           m_context.settings().get(settings::UseM3));
    emit schemesChanged();
}

template <typename T>
T* GuiContext::owned(T* object)
{
    // Keeps the QML engine from deleting objects it receives from these factories; their lifetime
    // follows their QObject parent.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

ui::SetupController* GuiContext::createSetup(QObject* owner)
{
    return owned(new ui::SetupController(m_context.platform(), m_context.settings(), owner));
}

ui::PermissionsController* GuiContext::createPermissions(QObject* owner)
{
    return owned(new ui::PermissionsController(m_context.platform(), owner));
}

ui::RateApp* GuiContext::createRateApp(QObject* owner)
{
    return owned(new ui::RateApp(m_context.platform(), m_context.settings(), {}, owner));
}

ui::SettingsModel* GuiContext::createSettings(QObject* owner)
{
    return owned(new ui::SettingsModel(m_context.platform(), m_context.settings(), m_links,
                                       [self = QPointer<GuiContext>(this)] {
                                           if (self)
                                               self->restart();
                                       },
                                       owner));
}

ui::ErrorLogModel* GuiContext::createErrorLog(QObject* owner)
{
    return owned(new ui::ErrorLogModel(m_context.log(), owner));
}

ui::TransferHistoryModel* GuiContext::createTransferHistory(QObject* owner)
{
    return owned(new ui::TransferHistoryModel(m_context.platform(), m_context.log(), owner));
}

} // namespace ovra
