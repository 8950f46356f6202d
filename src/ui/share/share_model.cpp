/*
 * Backs the share screen by reading the shared files and text from the share-intent provider and
 * the found devices from the main provider. Their change signals are forwarded to the screen's
 * properties. Files arrive from the incoming share through processIntent() and later from a picker
 * through addPaths(). Send tiles and the discovery indicator are created here with C++ ownership
 * for the page to hold.
 */
#include "ui/share/share_model.h"

#include "ui/home/device_entries.h"
#include "core/context/app_context.h"
#include "core/discovery/discovery_service.h"
#include "platform/file_picker.h"
#include "providers/providers.h"
#include "ui/home/discovery_model.h"
#include "ui/home/file_selection.h"
#include "ui/share/file_size_text.h"

#include <QJSEngine>
#include <QPointer>

namespace ovra::ui {

ShareModel::ShareModel(AppContext& context, Providers& providers, Hooks hooks, QObject* parent)
    : QObject(parent), m_context(context), m_providers(providers), m_hooks(std::move(hooks))
{
    connect(&providers.main, &MainProvider::changed, this, &ShareModel::devicesChanged);
    // One provider signal stands for both files and text, so both properties are told to reread.
    connect(&providers.shareIntent, &ShareIntentProvider::changed, this, [this] {
        emit filesChanged();
        emit textChanged();
    });
}

QVariantMap ShareModel::fileEntry(const OvraFile& file)
{
    const auto length = getFileLen(file.path);
    const qsizetype dot = file.name.lastIndexOf(QLatin1Char('.'));
    return {{QStringLiteral("name"), file.name},
            {QStringLiteral("extension"), dot < 0 ? file.name : file.name.mid(dot + 1)},
            {QStringLiteral("sizeText"), length ? formattedFileSize(*length) : kImportFailedText},
            {QStringLiteral("failed"), !length.has_value()}};
}

QVariantList ShareModel::files() const
{
    QVariantList list;
    for (const OvraFile& file : m_providers.shareIntent.files())
        list.append(fileEntry(file));
    return list;
}

int ShareModel::fileCount() const
{
    return m_providers.shareIntent.fileCount();
}

bool ShareModel::textShared() const
{
    return m_providers.shareIntent.text().has_value();
}

QString ShareModel::text() const
{
    return m_providers.shareIntent.text().value_or(QString());
}

QString ShareModel::title() const
{
    return textShared() ? QStringLiteral(" Text attached") : QStringLiteral(" Files attached");
}

QVariantList ShareModel::devices() const
{
    return deviceEntries(m_providers.main);
}

int ShareModel::deviceCount() const
{
    return int(m_providers.main.devices().size());
}

void ShareModel::processIntent(const QStringList& paths, const QString& text, bool hasText)
{
    // Files win over text. When both come in, the text is dropped, and with neither the provider
    // is left as it was.
    if (!paths.isEmpty())
        m_providers.shareIntent.setFiles(genFiles(paths, m_context.platform().kind()));
    else if (hasText)
        m_providers.shareIntent.setText(text);
}

void ShareModel::initFunc()
{
    if (m_browsing)
        return;
    // The flag is set before the hook runs and is never cleared, so browsing is asked for once per
    // model, even when no discover hook exists.
    m_browsing = true;
    if (m_hooks.discover)
        m_hooks.discover();
}

void ShareModel::pickFiles()
{
    if (!m_hooks.picker) {
        emit pickerWanted();
        return;
    }
    QPointer<ShareModel> self(this);
    // The picker answers later; the guarded pointer drops the answer when the model is already
    // gone.
    m_hooks.picker->pickFiles([self](const QStringList& paths) {
        if (self)
            self->addPaths(paths);
    });
}

void ShareModel::addPicked(const QList<QUrl>& urls)
{
    addPaths(localPaths(urls));
}

void ShareModel::addPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QList<OvraFile> picked = selectFiles(paths, m_context.log());
    if (!picked.isEmpty())
        m_providers.shareIntent.addFiles(picked);
}

ShareTileModel* ShareModel::createTile(QObject* owner)
{
    auto* tile = new ShareTileModel(m_providers.shareIntent, m_context.settings(), m_hooks.tiles, owner);
    // C++ ownership keeps the QML engine's garbage collector from deleting the tile; its lifetime
    // follows `owner`.
    QJSEngine::setObjectOwnership(tile, QJSEngine::CppOwnership);
    return tile;
}

DiscoveryModel* ShareModel::createDiscovery(QObject* owner)
{
    // The auto-discover switch is read once, when the model is made, so a later change reaches
    // only models made afterwards.
    auto* model = new DiscoveryModel(m_context.settings().get(settings::AutoDiscover), m_hooks.sweep,
                                     DiscoveryService::discoveryStream(), owner);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

} // namespace ovra::ui
