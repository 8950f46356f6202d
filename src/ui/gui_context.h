#pragma once

#include "core/context/app_context.h"
#include "app/deployment_config.h"
#include "ui/dialogs/gui_prompter.h"
#include "ui/home/home_model.h"
#include "ui/misc/rate_app.h"
#include "ui/misc/transfer_history_model.h"
#include "ui/qr/scanner_model.h"
#include "ui/settings/error_log_model.h"
#include "ui/settings/settings_model.h"
#include "ui/share/share_model.h"
#include "ui/setup/permissions_controller.h"
#include "ui/setup/setup_controller.h"
#include "ui/shell.h"
#include "ui/theme_schemes.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace ovra {

class NotificationService;
class SecureTransport;

// What the screens reach from QML as the singleton `Gui`: the platform's look, the prompter,
// and factories for the view-models of each screen. The application installs one instance
// before loading the first QML file.
class GuiContext : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Gui)
    QML_SINGLETON
    Q_PROPERTY(QString platformName READ platformName CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone CONSTANT)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QVariant lightScheme READ lightScheme NOTIFY schemesChanged)
    Q_PROPERTY(QVariant darkScheme READ darkScheme NOTIFY schemesChanged)
    Q_PROPERTY(ovra::ui::GuiPrompter* prompter READ prompter CONSTANT)
    Q_PROPERTY(QUrl makerLogo READ makerLogo CONSTANT)
    Q_PROPERTY(QUrl appLogo READ appLogo CONSTANT)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

public:
    // `forcedDark` replaces the platform's choice of light or dark (screenshots). Without
    // notifications and TLS identity (tests) the network services never start.
    GuiContext(AppContext& context, app::LinkSettings links, std::optional<bool> forcedDark,
               NotificationService* notifications = nullptr, SecureTransport* tls = nullptr,
               QObject* parent = nullptr);
    ~GuiContext() override;

    static void install(GuiContext* instance);
    static GuiContext* create(QQmlEngine* qml, QJSEngine* js);

    AppContext& context() const { return m_context; }
    QString platformName() const;
    bool isDesktop() const;
    bool isPhone() const { return !isDesktop(); }
    bool dark() const;
    QVariant lightScheme() const;
    QVariant darkScheme() const;
    ui::GuiPrompter* prompter() const { return m_prompter; }
    QUrl makerLogo() const;
    QUrl appLogo() const;
    int generation() const { return m_generation; }

    // The device's name as stored now.
    Q_INVOKABLE QString deviceName() const;
    Q_INVOKABLE void openDownloadPage();
    // Throws the whole tree of screens away and builds it again (boxes and services stay).
    Q_INVOKABLE void restart();
    // A new shell, owned by `owner`, which becomes the one shown: its shared state is what the
    // services work on.
    Q_INVOKABLE ovra::Shell* createShell(QObject* owner);
    // Starts the network services of the shell now shown, once per shell.
    Q_INVOKABLE void startNetworkServices();
    // Restarts the network services of the shell now shown (refused within 10 s of the last
    // start, with a toast); nothing while they have not been started.
    Q_INVOKABLE void rebirthOvra();
    // The shared state of the shell now shown; without one (a screenshot, a screen test) a
    // stand-in shell of this context's own.
    Providers& shownProviders();

    // View-models, owned by `owner` (the screen that uses them).
    Q_INVOKABLE ovra::ui::SetupController* createSetup(QObject* owner);
    Q_INVOKABLE ovra::ui::PermissionsController* createPermissions(QObject* owner);
    Q_INVOKABLE ovra::ui::RateApp* createRateApp(QObject* owner);
    Q_INVOKABLE ovra::ui::SettingsModel* createSettings(QObject* owner);
    Q_INVOKABLE ovra::ui::ErrorLogModel* createErrorLog(QObject* owner);
    Q_INVOKABLE ovra::ui::TransferHistoryModel* createTransferHistory(QObject* owner);
    Q_INVOKABLE ovra::ui::HomeModel* createHome(QObject* owner);
    // The share screen's model. The shell gets its network services for discovering and
    // sending, but none of them is started: the share screen receives nothing.
    Q_INVOKABLE ovra::ui::ShareModel* createShare(QObject* owner);

    Q_INVOKABLE ovra::ui::ScannerModel* createScanner(QObject* owner);

    // The cipher of hotspot codes (deployment settings); until set, no code decrypts.
    void setQrCipher(encryption::QrCipherKey cipher) { m_qrCipher = std::move(cipher); }

    // A phone's foreground and background events become the services' app-state events.
    void onChangeAppState(ovra::LifecycleEvent event);

signals:
    void darkChanged();
    void schemesChanged();
    void generationChanged();

private:
    void updateSchemes();
    template <typename T>
    T* owned(T* object);

    AppContext& m_context;
    app::LinkSettings m_links;
    std::optional<bool> m_forcedDark;
    NotificationService* m_notifications;
    SecureTransport* m_tls;
    QPointer<Shell> m_shell;
    QPointer<Shell> m_standInShell;
    std::optional<ColorSchemes> m_schemes;
    ui::GuiPrompter* m_prompter;
    int m_generation = 0;
    encryption::QrCipherKey m_qrCipher;
};

} // namespace ovra
