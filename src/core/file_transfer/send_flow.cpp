/*
 * Runs one send attempt to a peer as a single coroutine. It pings the peer through the TCP message
 * service, asks permission through a PermissionClient, times a probe upload with the speedometer
 * for large batches, and then uploads with a FileSender. start() launches run() only once, and its
 * outcome reaches finished() only while the flow still exists. After every co_await each step
 * checks a QPointer to the flow, and the client and sender are kept in members so they outlive
 * their awaits.
 */
#include "core/file_transfer/send_flow.h"

#include "core/async/callback_awaiter.h"
#include "core/context/app_context.h"
#include "core/file_transfer/file_sender.h"
#include "core/file_transfer/permission_client.h"
#include "core/network/socket_address.h"
#include "core/network/tcp_service.h"
#include "core/speedometer/speed_estimate.h"
#include "core/speedometer/speedometer.h"

namespace ovra {

QString sendOutcomeText(SendOutcome outcome)
{
    switch (outcome) {
    case SendOutcome::Finished: return QStringLiteral("Finished!");
    case SendOutcome::FailedToConnect: return QStringLiteral("Failed to connect.");
    case SendOutcome::Declined:
    case SendOutcome::Busy: return QStringLiteral("Receiver declined.");
    case SendOutcome::TransferFailed: return QStringLiteral("Transfer failed.");
    }
    // Reached only for a value outside the enum's listed cases, which gets an empty text.
    return {};
}

SendFlow::SendFlow(AppContext& context, TcpService& messages, speedometer::Speedometer* speedometer,
                   QObject* parent)
    : QObject(parent), m_context(context), m_messages(messages), m_speedometer(speedometer)
{
}

SendFlow::~SendFlow() = default;

void SendFlow::start(const QList<OvraFile>& files, const QString& ip)
{
    // Any call after the first is ignored, because m_started is never cleared; a flow makes at
    // most one attempt.
    if (m_started)
        return;
    m_started = true;
    // Awaited with the flow as its context: a flow that is gone hears nothing.
    QCoro::connect(run(files, ip), this, [this](SendOutcome outcome) { emit finished(outcome); });
}

// Every await below may outlive the flow: `self` is checked before the flow is touched again;
// the outcome of a flow that is gone reaches nobody.
QCoro::Task<SendOutcome> SendFlow::run(QList<OvraFile> files, QString ip)
{
    QPointer<SendFlow> self(this);
    // An empty result and a non-ok result are treated alike: either one ends the flow as
    // FailedToConnect.
    const auto probed = co_await CallbackAwaiter<MessageResult>(
        [this, &ip](auto done) { m_messages.ping(ip, done); });
    if (!self || !probed || !probed->ok())
        co_return SendOutcome::FailedToConnect;
    // A slot on connected() may delete the flow synchronously, so `self` is checked again before
    // any member is used.
    emit connected();
    if (!self)
        co_return SendOutcome::FailedToConnect;

    // The client is created only after the ping succeeds. Keeping it in a member keeps it alive
    // across the await that follows.
    m_permission = std::make_unique<PermissionClient>(m_context.settings(), m_context.platform().kind(),
                                                      outgoingSource(m_context.localAddress()));
    const int count = int(files.size());
    const auto reply = co_await CallbackAwaiter<PermissionReply>(
        [this, &ip, count](auto done) { m_permission->requestPermission(ip, count, done); });
    // No reply: the port closed or the peer vanished between the probe and the request.
    if (!self || !reply || !reply->ok())
        co_return SendOutcome::FailedToConnect;
    // "BUSY" is tested before the general check so that it stays distinct. Any other text that is
    // not exactly "true", such as "false" or an empty answer, becomes Declined.
    if (reply->answer == QLatin1String("BUSY"))
        co_return SendOutcome::Busy;
    if (reply->answer != QLatin1String("true"))
        co_return SendOutcome::Declined;
    emit permitted();
    if (!self)
        co_return SendOutcome::TransferFailed;

    QString error;
    // If the sizes cannot be summed, `total` is empty. Then no estimate is made, and the upload
    // still receives the empty total.
    const auto total = FileSender::totalBytes(files, &error);
    // For example, 30,000,000 bytes is above the 25,000,000 threshold and gets a probe, while
    // exactly 25,000,000 does not.
    if (total && *total > speedProbeThreshold) {
        co_await estimate(ip, *total);
        if (!self)
            co_return SendOutcome::TransferFailed;
    }
    co_return co_await upload(files, ip, total);
}

QCoro::Task<void> SendFlow::estimate(QString ip, qint64 totalBytes)
{
    QPointer<SendFlow> self(this);
    // The speedometer is copied into a local guard, so its absence is checked here and not through
    // the member.
    QPointer<speedometer::Speedometer> speedometer = m_speedometer;
    if (!speedometer)
        co_return;
    const QByteArray answer = co_await speedometer->sendPayload(ip);
    if (!self)
        co_return;
    const auto probe = speedometer::SpeedEstimate::fromAnswer(answer);
    // No usable answer, or one inside the first 10 ms step: no estimate rather than 0:00.
    const auto duration = speedometer::SpeedEstimate::batchDurationMs(
        probe ? std::optional<qint64>(probe->probeMilliseconds) : std::nullopt, totalBytes);
    // Nothing is emitted when no duration can be derived.
    if (duration)
        emit estimated(*duration);
}

QCoro::Task<SendOutcome> SendFlow::upload(QList<OvraFile> files, QString ip,
                                          std::optional<qint64> total)
{
    QPointer<SendFlow> self(this);
    m_sender = std::make_unique<FileSender>(m_context.log(), outgoingSource(m_context.localAddress()));
    FileSender* sender = m_sender.get();
    // The sender's progress is forwarded signal to signal, with no translation.
    connect(sender, &FileSender::progress, this, &SendFlow::progress);
    const auto outcome = co_await CallbackAwaiter<SendOutcome>([&](auto done) {
        connect(sender, &FileSender::answered, this, [done](const QString& answer) {
            // "OK" answers are intermediate and are left alone. Only "FINISHED" completes the
            // batch, and any other answer fails it.
            if (answer == QLatin1String("FINISHED"))
                done(SendOutcome::Finished);
            else if (answer != QLatin1String("OK"))
                done(SendOutcome::TransferFailed);
        });
        // A batch that ends without "FINISHED" (a refused upload, a short batch) failed.
        connect(sender, &FileSender::finished, this, [done] { done(SendOutcome::TransferFailed); });
        sender->sendFiles(files, ip, total);
    });
    if (!self)
        co_return SendOutcome::TransferFailed;
    // An awaiter that gives no value counts as a failed transfer.
    const SendOutcome result = outcome.value_or(SendOutcome::TransferFailed);
    // The sender is cancelled on every result except Finished, which stops any upload still in
    // flight.
    if (result != SendOutcome::Finished)
        m_sender->cancel();
    co_return result;
}

} // namespace ovra
