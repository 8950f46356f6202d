/*
 * Runs one device tile's send. send, sendPicked and chooseFiles gather the files; start hands them
 * to the flow starter, whose flow reports back through onConnected, onPermitted, onEstimated and
 * onFinished. The sending provider's flag serves as a lock shared by every tile: a tile sets it
 * once its flow is permitted and clears it on the outcome or when the tile is destroyed. Each tile
 * tracks only its own share of that lock (m_uploading), so it never clears another tile's upload.
 */
#include "ui/home/device_tile_model.h"

#include "platform/file_picker.h"
#include "providers/main_provider.h"
#include "providers/sending_provider.h"
#include "ui/home/file_selection.h"

namespace ovra::ui {

DeviceTileModel::DeviceTileModel(MainProvider& main, SendingProvider& sending, FilePicker* picker,
                                 logger::LogService& log, FlowStarter starter, QObject* parent)
    : QObject(parent), m_main(main), m_sending(sending), m_sendingAlive(&sending), m_picker(picker),
      m_log(log), m_starter(std::move(starter))
{
}

DeviceTileModel::~DeviceTileModel()
{
    // Releases the shared flag only if this tile set it and the provider still exists.
    if (m_uploading && m_sendingAlive)
        m_sendingAlive->setSending(false);
}

void DeviceTileModel::setDevice(const OvraDevice& device)
{
    // An equal record emits nothing, so rebinding the same device from QML does not redraw the
    // tile.
    if (device == m_device)
        return;
    m_device = device;
    emit deviceChanged();
}

QVariantMap DeviceTileModel::deviceMap() const
{
    return {{QStringLiteral("name"), m_device.name}, {QStringLiteral("ip"), m_device.ip},
            {QStringLiteral("id"), m_device.id}, {QStringLiteral("platform"), m_device.platform}};
}

void DeviceTileModel::setDeviceMap(const QVariantMap& map)
{
    // Keys missing from the map become empty strings.
    setDevice({map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("ip")).toString(),
               map.value(QStringLiteral("id")).toString(),
               map.value(QStringLiteral("platform")).toString()});
}

void DeviceTileModel::send()
{
    if (m_sending.sending()) {
        emit toast(kAlreadySendingText, 2);
        return;
    }
    // With the chooser, attachments are never used: QML answers the signal by calling chooseFiles.
    if (m_asksFileKind) {
        emit fileKindWanted();
        return;
    }
    // Attached files take precedence over the picker.
    const QList<OvraFile> attached = m_sending.files();
    if (!attached.isEmpty()) {
        start(attached);
        return;
    }
    if (!m_picker) {
        emit pickerWanted();
        return;
    }
    // The picker answers later, possibly after the tile is gone; the guard turns that into
    // nothing.
    QPointer<DeviceTileModel> self(this);
    m_picker->pickFiles([self](const QStringList& paths) {
        // An empty list is a cancelled picker.
        if (self && !paths.isEmpty())
            self->start(selectFiles(paths, self->m_log));
    });
}

void DeviceTileModel::sendPicked(const QList<QUrl>& urls)
{
    const QStringList paths = localPaths(urls);
    if (paths.isEmpty())
        return;
    // The dialog may have stayed open while another tile began its upload.
    if (m_sending.sending()) {
        emit toast(kAlreadySendingText, 2);
        return;
    }
    start(selectFiles(paths, m_log));
}

void DeviceTileModel::chooseFiles(FileKind kind)
{
    if (!m_picker)
        return;
    QPointer<DeviceTileModel> self(this);
    auto picked = [self](const QStringList& paths) {
        if (!self || paths.isEmpty())
            return;
        const QList<OvraFile> files = selectFiles(paths, self->m_log);
        if (files.isEmpty())
            return;
        // Emitted before the busy check, so the chooser closes even when the send is then refused.
        emit self->filesChosen();
        // The chooser may have stayed open while another tile began its upload.
        if (self->m_sending.sending()) {
            emit self->toast(kAlreadySendingText, 2);
            return;
        }
        self->start(files);
    };
    // For the gallery, true asks for video and false for images.
    if (kind == Files)
        m_picker->pickFiles(std::move(picked));
    else
        m_picker->pickFromGallery(kind == Video, std::move(picked));
}

void DeviceTileModel::start(const QList<OvraFile>& files)
{
    if (files.isEmpty())
        return;
    // Clears what the previous flow left, so its connection or permission does not count for this
    // one.
    m_connected = false;
    m_uploading = false;
    setBusy(true);
    // With no flow made, the failure outcome is reported at once, so busy is cleared and a toast
    // shown.
    if (!m_starter || !m_starter(files, m_device.ip, this))
        onFinished(SendOutcome::TransferFailed);
}

void DeviceTileModel::onConnected()
{
    m_connected = true;
}

void DeviceTileModel::onPermitted()
{
    // From here until the outcome the batch is this device's: other tiles refuse to start.
    m_uploading = true;
    m_sending.setSending(true);
}

void DeviceTileModel::onEstimated(qint64 durationMs)
{
    setEstimatedMs(durationMs);
}

void DeviceTileModel::onFinished(SendOutcome outcome)
{
    setBusy(false);
    setEstimatedMs(0);
    // Clearing the flag without holding it would release another tile's upload.
    if (m_uploading)
        m_sending.setSending(false);
    m_uploading = false;
    // Only a peer that did not answer the probe leaves the list; one that went away later
    // (during the permission request) is kept for another try.
    const bool unreachable = outcome == SendOutcome::FailedToConnect && !m_connected;
    // Toast kind 3 for a finished batch, 2 for every other outcome.
    emit toast(sendOutcomeText(outcome), outcome == SendOutcome::Finished ? 3 : 2);
    // Last: the list may drop this tile, and its model with it.
    if (unreachable)
        m_main.removeDevice(m_device.id);
}

void DeviceTileModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void DeviceTileModel::setEstimatedMs(qint64 ms)
{
    if (ms == m_estimatedMs)
        return;
    m_estimatedMs = ms;
    emit estimatedMsChanged();
}

} // namespace ovra::ui
