#pragma once

#include "models/ovra_file.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace ovra {

class AppContext;
class FileSender;
class PermissionClient;
class TcpService;

// What one send attempt ended with. Busy: the receiver answered "BUSY" (it is receiving a batch);
// Declined: any other answer than "true".
enum class SendOutcome { Finished, FailedToConnect, Declined, Busy, TransferFailed };
// The window's text for each outcome: a busy receiver is told like a declining one.
QString sendOutcomeText(SendOutcome outcome);

// The steps of sending a batch to one peer, shared by the device tile and `ovra send`: probe the
// peer, ask its permission, time a probe upload for large batches, then upload.
class SendFlow : public QObject {
    Q_OBJECT
public:
    // Batches above this many bytes get a speed probe first, to estimate their duration.
    static constexpr qint64 speedProbeThreshold = 25'000'000;

    // Asks the peer at ip how long the probe took, in milliseconds (absent on failure).
    using SpeedProbe = std::function<void(const QString& ip, std::function<void(std::optional<qint64>)>)>;

    SendFlow(AppContext& context, TcpService& messages, SpeedProbe speedProbe,
             QObject* parent = nullptr);
    ~SendFlow() override;

    void start(const QList<OvraFile>& files, const QString& ip);

signals:
    void connected();
    void permitted();
    void estimated(qint64 durationMs);
    void progress(qint64 sent, qint64 total);
    void finished(ovra::SendOutcome outcome);

private:
    void askPermission();
    void upload();
    void finish(SendOutcome outcome);

    AppContext& m_context;
    TcpService& m_messages;
    SpeedProbe m_speedProbe;
    std::unique_ptr<PermissionClient> m_permission;
    std::unique_ptr<FileSender> m_sender;
    QList<OvraFile> m_files;
    QString m_ip;
    bool m_done = false;
};

} // namespace ovra
