#pragma once

#include "models/ovra_file.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace ovra {

class AppContext;
class FileSender;
class PermissionClient;
class TcpService;
namespace speedometer {
class Speedometer;
}

// What one send attempt ended with. Busy: the receiver answered "BUSY" (it is receiving a batch);
// Declined: any other answer than "true".
enum class SendOutcome { Finished, FailedToConnect, Declined, Busy, TransferFailed };
// The window's text for each outcome: a busy receiver is told like a declining one.
QString sendOutcomeText(SendOutcome outcome);

// The steps of sending a batch to one peer, shared by the device tile and `ovra send`: probe the
// peer, ask its permission, time a probe upload for large batches, then upload. The steps are
// one coroutine; a flow destroyed mid-way ends quietly (no finished()) and its coroutine never
// touches it again.
class SendFlow : public QObject {
    Q_OBJECT
public:
    // Batches above this many bytes get a speed probe first, to estimate their duration.
    static constexpr qint64 speedProbeThreshold = 25'000'000;

    // `speedometer` times the probe; without one (null, or gone) no estimate is made.
    SendFlow(AppContext& context, TcpService& messages, speedometer::Speedometer* speedometer,
             QObject* parent = nullptr);
    ~SendFlow() override;

    // Runs the steps once; their signals follow, and finished() with the outcome.
    void start(const QList<OvraFile>& files, const QString& ip);

signals:
    void connected();
    void permitted();
    void estimated(qint64 durationMs);
    void progress(qint64 sent, qint64 total);
    void finished(ovra::SendOutcome outcome);

private:
    QCoro::Task<SendOutcome> run(QList<OvraFile> files, QString ip);
    QCoro::Task<void> estimate(QString ip, qint64 totalBytes);
    QCoro::Task<SendOutcome> upload(QList<OvraFile> files, QString ip, std::optional<qint64> total);

    AppContext& m_context;
    TcpService& m_messages;
    QPointer<speedometer::Speedometer> m_speedometer;
    std::unique_ptr<PermissionClient> m_permission;
    std::unique_ptr<FileSender> m_sender;
    bool m_started = false;
};

} // namespace ovra
