#pragma once

#include "core/file_transfer/send_flow.h"
#include "models/ovra_device.h"
#include "models/ovra_file.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace ovra {
class FilePicker;
class MainProvider;
class SendingProvider;
namespace logger {
class LogService;
}
} // namespace ovra

namespace ovra::ui {

// One device tile's send button: picks what to send, runs the send flow and turns its outcome
// into a toast, and is never left busy.
class DeviceTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by HomeModel.createTile")
    Q_PROPERTY(QVariantMap device READ deviceMap WRITE setDeviceMap NOTIFY deviceChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(qint64 estimatedMs READ estimatedMs NOTIFY estimatedMsChanged)

public:
    static inline const QString kAlreadySendingText = QStringLiteral("Already sending file to a device!");

    // The pickers the file-kind chooser offers.
    enum FileKind { Files, Images, Video };
    Q_ENUM(FileKind)

    // Starts one flow for `files` to `ip` whose signals reach `tile`'s on* slots; false when no
    // flow can be made (the network services are not running).
    using FlowStarter =
        std::function<bool(const QList<OvraFile>& files, const QString& ip, DeviceTileModel* tile)>;

    DeviceTileModel(MainProvider& main, SendingProvider& sending, FilePicker* picker,
                    logger::LogService& log, FlowStarter starter, QObject* parent = nullptr);
    // A tile whose device leaves the list during its upload takes the upload with it; the
    // other tiles may send again.
    ~DeviceTileModel() override;

    static bool needsSpeedProbe(qint64 totalBytes) { return totalBytes > SendFlow::speedProbeThreshold; }

    // iOS asks which kind of file first (fileKindWanted, answered by chooseFiles) and never
    // sends an attachment.
    void setAsksFileKind(bool asks) { m_asksFileKind = asks; }

    OvraDevice device() const { return m_device; }
    void setDevice(const OvraDevice& device);
    bool busy() const { return m_busy; }
    qint64 estimatedMs() const { return m_estimatedMs; }

    // The send button: the attached files, else the platform's picker (`picker`, null on
    // desktops, whose window asks with its own dialog: pickerWanted, answered by sendPicked).
    Q_INVOKABLE void send();
    Q_INVOKABLE void sendPicked(const QList<QUrl>& urls);
    // The chooser's answer: opens the platform's picker of that kind and sends what it picks
    // (filesChosen first); a cancelled picker changes nothing, so the chooser stays open.
    Q_INVOKABLE void chooseFiles(ovra::ui::DeviceTileModel::FileKind kind);

    // The running flow's events.
    void onConnected();
    void onPermitted();
    void onEstimated(qint64 durationMs);
    void onFinished(ovra::SendOutcome outcome);

signals:
    void deviceChanged();
    void busyChanged();
    void estimatedMsChanged();
    void pickerWanted();
    void fileKindWanted();
    void filesChosen();
    // kind: 0 neutral, 2 error, 3 success.
    void toast(const QString& text, int kind);

private:
    QVariantMap deviceMap() const;
    void setDeviceMap(const QVariantMap& map);
    void start(const QList<OvraFile>& files);
    void setBusy(bool busy);
    void setEstimatedMs(qint64 ms);

    MainProvider& m_main;
    SendingProvider& m_sending;
    // The shared state may go first when the whole window closes.
    QPointer<SendingProvider> m_sendingAlive;
    FilePicker* m_picker;
    logger::LogService& m_log;
    FlowStarter m_starter;
    OvraDevice m_device;
    bool m_asksFileKind = false;
    bool m_busy = false;
    bool m_connected = false;
    bool m_uploading = false;
    qint64 m_estimatedMs = 0;
};

} // namespace ovra::ui
