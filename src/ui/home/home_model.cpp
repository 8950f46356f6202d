/*
 * Backs the home screen by reading settings once in the constructor and passing the providers'
 * change signals on as its own property notifications. Devices, attached files and the receiving
 * state are read from the providers on each property read. The QR payload and the receive progress
 * are cached and re-emitted only when they change. Tiles and discovery models are made on demand
 * for QML, with C++ ownership so the JavaScript engine never deletes them.
 */
#include "ui/home/home_model.h"

#include "ui/home/device_entries.h"
#include "core/context/app_context.h"
#include "core/device/storage_folder.h"
#include "core/discovery/discovery_service.h"
#include "core/file_transfer/progress_service.h"
#include "providers/providers.h"
#include "ui/home/file_selection.h"
#include "ui/home/qr_payload.h"
#include "ui/ui_log.h"

#include <QJSEngine>

namespace ovra::ui {

HomeModel::HomeModel(AppContext& context, Providers& providers, Hooks hooks, QObject* parent)
    : QObject(parent), m_context(context), m_providers(providers), m_hooks(std::move(hooks)),
      m_deviceName(context.settings().get(settings::Name)),
      m_translucent(context.settings().get(settings::TransparentWindow)),
      m_receiveProgressShown(context.settings().get(settings::ReceiveProgress)),
      m_deviceModel(providers.main, this)
{
    // Keeps the QML engine from taking ownership of, and deleting, this member object.
    QJSEngine::setObjectOwnership(&m_deviceModel, QJSEngine::CppOwnership);
    std::optional<QString> directory;
    // A failing storage lookup is only logged; the note then falls back to its loading text.
    try {
        directory = externalDirectoryOvra(context.platform(), context.settings());
    } catch (const std::exception& error) {
        qCWarning(lcUi) << "No storage folder to show:" << error.what();
    }
    m_storageNote = storageNoteFor(context.platform().kind(), directory);
    refreshQr();

    connect(&providers.main, &MainProvider::changed, this, &HomeModel::devicesChanged);
    connect(&providers.sending, &SendingProvider::changed, this, &HomeModel::filesChanged);
    // Example: going from a.jpg to b.mp4 resets the bar to 0 before the new file's first fraction
    // arrives, while repeated changes for the same file keep the current fraction.
    connect(&providers.receiving, &ReceivingProvider::changed, this, [this] {
        // Each file of a batch starts its bar again.
        const QString now = receivingFile();
        if (now != m_lastReceiving)
            setReceiveProgress(0);
        m_lastReceiving = now;
        emit receivingChanged();
    });
    // Every fraction on the shared progress stream lands in setReceiveProgress.
    m_progress = ProgressService::progressStream().subscribe(
        this, [this](const double& fraction) { setReceiveProgress(fraction); });
}

QString HomeModel::storageNoteFor(PlatformKind kind, const std::optional<QString>& directory)
{
    // A missing or empty folder gives the loading text on every platform, before the platform
    // cases are looked at.
    if (!directory || directory->isEmpty())
        return QStringLiteral("Loading...");
    switch (kind) {
    case PlatformKind::iOS:
        return QStringLiteral("Images and videos are saved to gallery.\nOther files must be stored manually.");
    case PlatformKind::Android:
        return QStringLiteral("Files are stored in\n") + *directory
               + QStringLiteral("\nImages and videos are saved directly to gallery.");
    default:
        return QStringLiteral("Files are stored in\n") + *directory;
    }
}

QString HomeModel::addressFailureText() const
{
    return ui::addressFailureText(m_context.platform().kind());
}

void HomeModel::refreshQr()
{
    const auto& settings = m_context.settings();
    const QString ip = m_context.localAddress().getIp();
    const QString payload = devicePayload(settings.get(settings::Name), ip,
                                          settings.get(settings::DevicePlatform), settings.get(settings::Id));
    // The lookup answers with kNoAddress instead of failing, so the failure is read from the
    // address itself.
    const bool failed = ip == kNoAddress;
    // Both the payload and the flag must be unchanged to skip the signal, since addressFailed
    // shares qrChanged.
    if (payload == m_qrPayload && failed == m_addressFailed)
        return;
    m_qrPayload = payload;
    m_addressFailed = failed;
    emit qrChanged();
}

QVariantList HomeModel::devices() const
{
    return deviceEntries(m_providers.main);
}

int HomeModel::deviceCount() const
{
    return int(m_providers.main.devices().size());
}

int HomeModel::fileCount() const
{
    return m_providers.sending.fileCount();
}

bool HomeModel::receiving() const
{
    return m_providers.receiving.receiving();
}

QString HomeModel::receivingFile() const
{
    // No current file reads as an empty string, which is also what the receiving handler compares
    // against.
    return m_providers.receiving.currentFile().value_or(QString());
}

void HomeModel::rebirth()
{
    if (m_hooks.rebirth)
        m_hooks.rebirth();
}

bool HomeModel::dropFiles(const QList<QUrl>& urls)
{
    // Phones take files from their pickers and the share sheet, never from a drag.
    if (!isDesktop(m_context.platform().kind()))
        return true;
    const QList<OvraFile> dropped = genFiles(localPaths(urls), m_context.platform().kind());
    // A drop with no local files, such as one of only web links, is accepted and changes nothing.
    if (dropped.isEmpty())
        return true;
    // The limit counts files already attached: with 3 attached, a drop of 2 gives 5 > 4 and is
    // refused without touching the attached files.
    if (dropped.size() + fileCount() > kMaxAttachedFiles)
        return false;
    m_providers.sending.setFiles(dropped);
    return true;
}

void HomeModel::clearFiles()
{
    m_providers.sending.setFiles({});
}

DeviceTileModel* HomeModel::createTile(QObject* owner)
{
    auto* tile = new DeviceTileModel(m_providers.main, m_providers.sending, m_hooks.picker,
                                     m_context.log(), m_hooks.flows, owner);
    // Only iOS tiles ask which kind of file to pick.
    tile->setAsksFileKind(m_context.platform().kind() == PlatformKind::iOS);
    QJSEngine::setObjectOwnership(tile, QJSEngine::CppOwnership);
    return tile;
}

DiscoveryModel* HomeModel::createDiscovery(QObject* owner)
{
    auto* model = new DiscoveryModel(m_context.settings().get(settings::AutoDiscover), m_hooks.sweep,
                                     DiscoveryService::discoveryStream(), owner);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

void HomeModel::setReceiveProgress(double fraction)
{
    // Exact comparison only saves a redundant signal when the same fraction arrives twice.
    if (fraction == m_receiveProgress)
        return;
    m_receiveProgress = fraction;
    emit receiveProgressChanged();
}

} // namespace ovra::ui
