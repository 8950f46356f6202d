/*
 * Backs the settings page. Each switch value is read from settings at construction and kept as a
 * copy; change() updates that copy, signals, writes it back and reports when a restart is needed.
 * The storage row shows the last two parts of the chosen or default folder. The default folder and
 * the version are loaded on the next turn of the event loop. Links, sharing, review requests and a
 * reset that schedules the injected restart callback go through the platform.
 */
#include "ui/settings/settings_model.h"

#include "app/assets.h"
#include "core/device/storage_folder.h"
#include "platform/platform.h"
#include "store/settings.h"
#include "ui/misc/rate_app.h"
#include "ui/ui_log.h"
#include "version_helper.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace ovra::ui {
namespace {

QChar separatorOf(PlatformKind kind)
{
    // Only Windows paths split on backslash; every other kind splits on slash.
    return kind == PlatformKind::Windows ? QChar('\\') : QChar('/');
}

} // namespace

SettingsModel::SettingsModel(Platform& platform, settings::Settings& settings,
                             app::LinkSettings links, std::function<void()> restart,
                             QObject* parent)
    : QObject(parent), m_platform(platform), m_settings(settings), m_links(std::move(links)),
      m_restart(std::move(restart)),
      m_haptics(settings.get(settings::Vibrate)),
      m_receiveProgress(settings.get(settings::ReceiveProgress)),
      m_overwrite(settings.get(settings::Overwrite)),
      m_openOnTransfer(settings.get(settings::OpenOnTransfer)),
      m_transparentWindow(settings.get(settings::TransparentWindow)),
      m_useM3(settings.get(settings::UseM3)),
      m_autoDiscover(settings.get(settings::AutoDiscover))
{
    const std::optional<QString> stored = settings.get(settings::StoragePath);
    if (stored) {
        // A stored path is shown joined with '/', whatever the platform.
        m_storageText = shortStoragePath(*stored, platform.kind(), true);
    } else {
        m_storageText = kLoadingFolderText;
        // The default folder may have to be made on disk: not while the page is being built.
        QTimer::singleShot(0, this, &SettingsModel::loadStorageText);
    }
    // Deferred like the storage text, so building the page does no version parsing.
    QTimer::singleShot(0, this, &SettingsModel::loadVersion);
}

bool SettingsModel::desktop() const
{
    return isDesktop(m_platform.kind());
}

bool SettingsModel::showTranslucentWindow() const
{
    return m_platform.kind() == PlatformKind::Windows || m_platform.kind() == PlatformKind::MacOS;
}

bool SettingsModel::showMaterialYou() const
{
    return m_platform.kind() == PlatformKind::Android;
}

QUrl SettingsModel::logo() const
{
    const QString path = app::assetPath(QStringLiteral("svg/ovra.svg"));
    // An empty URL when the asset file is absent.
    return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}

QString SettingsModel::overwriteDescription(bool on)
{
    return on ? QStringLiteral("Existing files will be overwritten")
              : QStringLiteral("Duplicate with a unique ID will be generated");
}

QString SettingsModel::openOnTransferDescription(bool on)
{
    return QStringLiteral("URLs")
           + (on ? QStringLiteral(" will open when received")
                 : QStringLiteral(" will not open automatically"));
}

bool SettingsModel::needsRestart(const QString& key)
{
    for (const auto* restartKey : {&settings::ReceiveProgress, &settings::TransparentWindow,
                                   &settings::UseM3, &settings::AutoDiscover}) {
        // Matches the setting's name field exactly; any other key needs no restart.
        if (key == QLatin1String(restartKey->name))
            return true;
    }
    return false;
}

QString SettingsModel::shortStoragePath(const QString& path, PlatformKind kind, bool stored)
{
    const QChar separator = separatorOf(kind);
    QStringList parts = path.split(separator);
    // A trailing separator ("C:\Users\me\") would otherwise leave an empty last part.
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    // Example: "C:\Users\me\Downloads\" on Windows splits into C:, Users, me, Downloads and an
    // empty part; dropping the empty part leaves "me/Downloads" when stored and "me\Downloads"
    // otherwise. A one-part path comes back whole, and an empty path gives an empty text.
    const QStringList lastTwo = parts.mid(qMax(0, parts.size() - 2));
    return lastTwo.join(stored ? QChar('/') : separator);
}

SettingsModel::Switch SettingsModel::switchFor(const QString& key)
{
    // Built on each call and pointing at this object's copies, so change() writes the copy the
    // getters read.
    const Switch switches[] = {
        {&settings::Vibrate, &m_haptics},
        {&settings::ReceiveProgress, &m_receiveProgress},
        {&settings::Overwrite, &m_overwrite},
        {&settings::OpenOnTransfer, &m_openOnTransfer},
        {&settings::TransparentWindow, &m_transparentWindow},
        {&settings::UseM3, &m_useM3},
        {&settings::AutoDiscover, &m_autoDiscover},
    };
    for (const Switch& entry : switches) {
        if (key == QLatin1String(entry.key->name))
            return entry;
    }
    // A value-initialised Switch, whose null key change() treats as an unknown name.
    return {};
}

QString SettingsModel::change(const QString& key, bool value)
{
    // Unknown keys store nothing and return an empty text.
    const Switch target = switchFor(key);
    if (!target.key)
        return {};
    *target.copy = value;
    emit valuesChanged();
    m_settings.set(*target.key, value);
    return needsRestart(key) ? kRestartText : QString();
}

QString SettingsModel::chooseStorage(const QVariant& chosen)
{
    QString path;
    if (chosen.metaType().id() == QMetaType::QUrl) {
        const QUrl url = chosen.toUrl();
        path = url.isLocalFile() ? url.toLocalFile() : QString();
    } else {
        path = chosen.toString();
        if (path.startsWith(QLatin1String("file:")))
            path = QUrl(path).toLocalFile();
    }
    // An empty path and the root folder are refused: nothing is stored and the text is empty.
    if (path.isEmpty() || path == QLatin1String("/"))
        return {};
    m_settings.set(settings::StoragePath, path);
    // Shown in the stored form, joined with '/'.
    m_storageText = shortStoragePath(path, m_platform.kind(), true);
    emit storageTextChanged();
    return kStorageChosenText;
}

QString SettingsModel::resetTrusted()
{
    // Replaces the whole trusted map with an empty one.
    m_settings.set(settings::Trusted, settings::TextMap{});
    return kTrustedResetText;
}

QUrl SettingsModel::storageFolderUrl() const
{
    const std::optional<QString> stored = m_settings.get(settings::StoragePath);
    // The default folder is known only after loadStorageText succeeded; until then an unset path
    // gives an empty URL.
    const QString folder = stored ? *stored : m_defaultFolder;
    return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder);
}

void SettingsModel::loadStorageText()
{
    // A stored path means a folder was chosen before this deferred call ran.
    if (m_settings.get(settings::StoragePath))
        return; // chosen meanwhile
    try {
        const std::optional<QString> folder = externalDirectoryOvra(m_platform, m_settings);
        // With no folder the row keeps the loading text.
        if (!folder)
            return;
        m_defaultFolder = *folder;
        // The default folder is shown with the platform's own separator.
        m_storageText = shortStoragePath(*folder, m_platform.kind(), false);
        emit storageTextChanged();
    } catch (const StorageFolderError& error) {
        // The row keeps "Loading..."; a receiver reports the same failure when it writes.
        qCWarning(lcUi) << "default storage folder:" << error.what();
    }
}

void SettingsModel::loadVersion()
{
    const PackageInfo package = m_platform.packageInfo();
    try {
        const logger::OvraVersion installed =
            logger::VersionHelper::versionInstalled(package.versionName, package.buildNumber);
        // An unchanged version emits nothing.
        if (installed.version == m_version && installed.buildNumber == m_buildNumber
            && installed.channel == m_channel)
            return;
        m_version = installed.version;
        m_buildNumber = installed.buildNumber;
        m_channel = installed.channel;
        emit versionChanged();
    } catch (const std::invalid_argument& error) {
        // A version name too short to carry a channel: the section keeps "Loading".
        qCWarning(lcUi) << "version information:" << error.what();
    }
}

void SettingsModel::openLink(const QString& url)
{
    // An empty link opens nothing, so unset links are ignored.
    if (!url.isEmpty())
        m_platform.openUrl(url);
}

void SettingsModel::openDownloadPage()
{
    openLink(m_links.downloadPage);
}

void SettingsModel::openFooterLink(const QString& which)
{
    // Unknown names do nothing; mail also needs a non-empty address.
    if (which == QLatin1String("photo"))
        openLink(m_links.photoProfile);
    else if (which == QLatin1String("message"))
        openLink(m_links.messageProfile);
    else if (which == QLatin1String("code"))
        openLink(m_links.codeProfile);
    else if (which == QLatin1String("mail") && !m_links.mailAddress.isEmpty())
        openLink(QStringLiteral("mailto:") + m_links.mailAddress);
}

void SettingsModel::share()
{
    // The download page is appended to the share text.
    m_platform.shareText(kShareText + m_links.downloadPage);
}

void SettingsModel::requestReview()
{
    ui::requestReview(m_platform);
}

void SettingsModel::reset()
{
    // Nothing here clears m_resetting, so after the first call every later call returns at once.
    if (m_resetting)
        return;
    m_resetting = true;
    // SetupComplete is stored as false at once; the restart follows after kResetDelayMs, is
    // skipped when the callback is empty, and does not fire if this model is destroyed first.
    m_settings.set(settings::SetupComplete, false);
    QTimer::singleShot(kResetDelayMs, this, [this] {
        if (m_restart)
            m_restart();
    });
}

} // namespace ovra::ui
