#include "ui/share/share_tile_model.h"

#include "providers/share_intent_provider.h"
#include "store/settings.h"
#include "ui/share/file_size_text.h"

#include <QPointer>

namespace ovra::ui {

ShareTileModel::ShareTileModel(ShareIntentProvider& shared, const settings::Settings& settings,
                               Hooks hooks, QObject* parent)
    : QObject(parent), m_shared(shared), m_settings(settings), m_hooks(std::move(hooks))
{
}

QString ShareTileModel::outcomeText(SendOutcome outcome)
{
    // No default: a new outcome must be given its text here.
    switch (outcome) {
    case SendOutcome::Finished: return QStringLiteral("Finished!");
    // A busy receiver refuses like a declining one; the page has no text of its own for it.
    case SendOutcome::Declined:
    case SendOutcome::Busy: return QStringLiteral("Transfer declined.");
    // The probe had answered: a peer lost afterwards broke the transfer, not the connection.
    case SendOutcome::FailedToConnect:
    case SendOutcome::TransferFailed: return QStringLiteral("Transfer failed.");
    }
    return QStringLiteral("Transfer failed.");
}

void ShareTileModel::setDevice(const OvraDevice& device)
{
    if (device == m_device)
        return;
    m_device = device;
    emit deviceChanged();
}

QVariantMap ShareTileModel::deviceMap() const
{
    return {{QStringLiteral("name"), m_device.name}, {QStringLiteral("ip"), m_device.ip},
            {QStringLiteral("id"), m_device.id}, {QStringLiteral("platform"), m_device.platform}};
}

void ShareTileModel::setDeviceMap(const QVariantMap& map)
{
    setDevice({map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("ip")).toString(),
               map.value(QStringLiteral("id")).toString(),
               map.value(QStringLiteral("platform")).toString()});
}

void ShareTileModel::send()
{
    // A second tap while an attempt runs would only meet the receiver's busy answer.
    if (m_busy || m_probing)
        return;
    if (!m_hooks.ping) {
        emit toast(kConnectFailedText, 2);
        return;
    }
    m_probing = true;
    QPointer<ShareTileModel> self(this);
    m_hooks.ping(m_device.ip, kPingTimeout, [self](bool reachable) {
        if (!self)
            return;
        self->m_probing = false;
        if (!reachable) {
            // Unlike the home screen, the device stays listed: the share sheet has no other way back to it.
            self->setBusy(false);
            emit self->toast(kConnectFailedText, 2);
            return;
        }
        self->onReachable();
    });
}

void ShareTileModel::onReachable()
{
    if (const auto text = m_shared.text()) {
        sendSharedText(*text);
        return;
    }
    setBusy(true);
    sendFiles();
}

void ShareTileModel::sendSharedText(const QString& text)
{
    const QString name = m_settings.get(settings::Name);
    if (name.isEmpty() || !m_hooks.sendText
        || !m_hooks.sendText(m_device.ip, name + QStringLiteral(" | ") + text)) {
        emit toast(kSendFailedText, 2);
        return;
    }
    // Told at once: the message channel gives no answer worth waiting for.
    emit toast(kSentText, 3);
}

void ShareTileModel::sendFiles()
{
    const QList<OvraFile> files = m_shared.files();
    // A shared file that went away or cannot be read fails the send before the receiver is asked.
    bool readable = !files.isEmpty();
    for (const OvraFile& file : files)
        readable = readable && getFileLen(file.path).has_value();
    if (!readable || !m_hooks.flows || !m_hooks.flows(files, m_device.ip, this))
        onFinished(SendOutcome::TransferFailed);
}

void ShareTileModel::onEstimated(qint64 durationMs)
{
    setEstimatedMs(durationMs);
}

void ShareTileModel::onFinished(SendOutcome outcome)
{
    setBusy(false);
    setEstimatedMs(0);
    emit toast(outcomeText(outcome), outcome == SendOutcome::Finished ? 3 : 2);
}

void ShareTileModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ShareTileModel::setEstimatedMs(qint64 ms)
{
    if (ms == m_estimatedMs)
        return;
    m_estimatedMs = ms;
    emit estimatedMsChanged();
}

} // namespace ovra::ui
