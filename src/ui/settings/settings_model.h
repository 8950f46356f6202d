#pragma once

#include "app/deployment_config.h"
#include "platform/platform_kind.h"
#include "store/setting_keys.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace ovra {
class Platform;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// The settings screen's state and actions. The switch values are read from the box once, when
// the screen is made, and written back the moment they change; the texts the screen shows for
// them (descriptions, toasts, the storage folder's short form) are decided here.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createSettings")
    Q_PROPERTY(bool haptics READ haptics NOTIFY valuesChanged)
    Q_PROPERTY(bool receiveProgress READ receiveProgress NOTIFY valuesChanged)
    Q_PROPERTY(bool overwrite READ overwrite NOTIFY valuesChanged)
    Q_PROPERTY(bool openOnTransfer READ openOnTransfer NOTIFY valuesChanged)
    Q_PROPERTY(bool transparentWindow READ transparentWindow NOTIFY valuesChanged)
    Q_PROPERTY(bool useM3 READ useM3 NOTIFY valuesChanged)
    Q_PROPERTY(bool autoDiscover READ autoDiscover NOTIFY valuesChanged)
    Q_PROPERTY(QString overwriteDescription READ overwriteDescription NOTIFY valuesChanged)
    Q_PROPERTY(QString openOnTransferDescription READ openOnTransferDescription NOTIFY valuesChanged)
    Q_PROPERTY(bool mobile READ mobile CONSTANT)
    Q_PROPERTY(bool showStorageFolder READ desktop CONSTANT)
    Q_PROPERTY(bool showOverwrite READ desktop CONSTANT)
    Q_PROPERTY(bool showHaptics READ mobile CONSTANT)
    Q_PROPERTY(bool showTranslucentWindow READ showTranslucentWindow CONSTANT)
    Q_PROPERTY(bool showMaterialYou READ showMaterialYou CONSTANT)
    Q_PROPERTY(QString storageText READ storageText NOTIFY storageTextChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY versionChanged)
    Q_PROPERTY(QString channel READ channel NOTIFY versionChanged)
    Q_PROPERTY(QString footerText READ footerText CONSTANT)
    // The application's logo; empty when the deployment has none (a glyph stands in).
    Q_PROPERTY(QUrl logo READ logo CONSTANT)

public:
    static inline const QString kRestartText = QStringLiteral("Restart Ovra to see changes.");
    static inline const QString kStorageChosenText =
        QStringLiteral("Files will now be saved to this location!");
    static inline const QString kTrustedResetText = QStringLiteral("All trusted devices removed.");
    static inline const QString kLoadingFolderText = QStringLiteral("Loading...");
    static inline const QString kLoadingVersionText = QStringLiteral("Loading");
    static inline const QString kShareText = QStringLiteral(
        "Transfer files between platforms like never before. Download Ovra for free: ");
    // Between writing the set-up flag and rebuilding the window, so the dialog's tap settles.
    static constexpr int kResetDelayMs = 250;

    // `restart` rebuilds the window in place (the application reset's last step).
    SettingsModel(Platform& platform, settings::Settings& settings, app::LinkSettings links,
                  std::function<void()> restart, QObject* parent = nullptr);

    bool haptics() const { return m_haptics; }
    bool receiveProgress() const { return m_receiveProgress; }
    bool overwrite() const { return m_overwrite; }
    bool openOnTransfer() const { return m_openOnTransfer; }
    bool transparentWindow() const { return m_transparentWindow; }
    bool useM3() const { return m_useM3; }
    bool autoDiscover() const { return m_autoDiscover; }
    QString overwriteDescription() const { return overwriteDescription(m_overwrite); }
    QString openOnTransferDescription() const { return openOnTransferDescription(m_openOnTransfer); }
    bool mobile() const { return !desktop(); }
    bool desktop() const;
    bool showTranslucentWindow() const;
    bool showMaterialYou() const;
    QString storageText() const { return m_storageText; }
    QString version() const { return m_version; }
    QString buildNumber() const { return m_buildNumber; }
    QString channel() const { return m_channel; }
    QString footerText() const { return m_links.footerText; }
    QUrl logo() const;

    static QString overwriteDescription(bool on);
    static QString openOnTransferDescription(bool on);
    // Whether a change of this key shows only after a restart (the readers read it at start).
    static bool needsRestart(const QString& key);
    // The folder as the row shows it: its last two parts. A stored path is split at the
    // platform's separator and joined with "/"; the default folder keeps its separator.
    static QString shortStoragePath(const QString& path, PlatformKind kind, bool stored);

    // Writes the switch `key` ("VIBRATE", "OVERWRITE", ...) at once. Returns the toast to show,
    // empty when the change needs none. Unknown keys change nothing.
    Q_INVOKABLE QString change(const QString& key, bool value);
    // The folder chooser's answer (a file URL or a path). Nothing, or "/", is no choice and
    // changes nothing. Returns the toast to show, empty for none.
    Q_INVOKABLE QString chooseStorage(const QVariant& chosen);
    // Forgets every trusted device; returns the toast text.
    Q_INVOKABLE QString resetTrusted();
    // The folder chooser starts here: the stored folder, else the default one when known.
    Q_INVOKABLE QUrl storageFolderUrl() const;
    // Asks for the version information again (each redraw of the About section does).
    Q_INVOKABLE void loadVersion();

    Q_INVOKABLE void openDownloadPage();
    // "photo", "message", "mail" or "code": the footer's links.
    Q_INVOKABLE void openFooterLink(const QString& which);
    Q_INVOKABLE void share();
    Q_INVOKABLE void requestReview();
    // Clears the set-up flag and, after kResetDelayMs, rebuilds the window into onboarding.
    // Preferences, trusted devices and the storage folder stay.
    Q_INVOKABLE void reset();

signals:
    void valuesChanged();
    void storageTextChanged();
    void versionChanged();

private:
    struct Switch {
        const settings::Key<bool>* key = nullptr;
        bool* copy = nullptr;
    };
    Switch switchFor(const QString& key);
    void loadStorageText();
    void openLink(const QString& url);

    Platform& m_platform;
    settings::Settings& m_settings;
    app::LinkSettings m_links;
    std::function<void()> m_restart;
    bool m_haptics;
    bool m_receiveProgress;
    bool m_overwrite;
    bool m_openOnTransfer;
    bool m_transparentWindow;
    bool m_useM3;
    bool m_autoDiscover;
    QString m_storageText;
    QString m_defaultFolder;
    QString m_version = kLoadingVersionText;
    QString m_buildNumber = kLoadingVersionText;
    QString m_channel = kLoadingVersionText;
    bool m_resetting = false;
};

} // namespace ovra::ui
