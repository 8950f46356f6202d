/*
 * Runs both the measurement server side and the sending side. host() gathers the address,
 * certificate and passphrase into HostValues, starts a SpeedometerWorker that is a child of this
 * object, and suspends until that worker reports stopped. The stop handler removes and deletes the
 * worker and emits serverStopped. sendPayload() reads the probe, posts it over the pinned HTTP
 * client and returns the reply body, turning every failure into an empty result plus a log entry.
 * The destructor calls stop() on all workers.
 */
#include "core/speedometer/speedometer.h"

#include "core/context/app_context.h"
#include "core/http/http_client.h"
#include "core/http/pinned_client_options.h"
#include "core/network/socket_address.h"
#include "core/speedometer/probe_file.h"
#include "core/speedometer/speedometer_worker.h"
#include "log_service.h"

#include <qcoro/qcorosignal.h>

#include <QDateTime>
#include <QPointer>

namespace ovra::speedometer {

namespace {

// Relays a worker's stop to the coroutine waiting in host(). The awaited signal is delivered
// queued; aimed at the worker itself it would be dropped when the worker is deleted first, and
// the waiting coroutine would never finish. This object lives in that coroutine's frame.
class StopNotice : public QObject {
    Q_OBJECT
signals:
    void stopped();
};

} // namespace

Speedometer::Speedometer(AppContext& context, encryption::TlsIdentity identity, SpeedometerLimits limits,
                         QObject* parent)
    : QObject(parent), m_context(context), m_identity(std::move(identity)), m_limits(limits)
{
}

Speedometer::~Speedometer()
{
    // Runs before QObject's destructor deletes the child workers, so each worker is asked to stop
    // first.
    stop();
}

QCoro::Task<void> Speedometer::host()
{
    HostValues values;
    values.address = m_context.localAddress().getIp();
    // Without material the worker fails to build its context and that failure is logged.
    values.cert = m_identity.initCerts();
    values.passphrase = m_identity.settings().passphrase;

    // Parented to this object, so a worker that never stops is still deleted with it.
    auto* worker = new SpeedometerWorker(std::move(values), m_limits, this);
    m_workers.append(worker);
    connect(worker, &SpeedometerWorker::listening, this, &Speedometer::serverListening);
    connect(worker, &SpeedometerWorker::failed, this,
            [this](const QString& message) { logError(kHostLogSource, message); });
    connect(worker, &SpeedometerWorker::stopped, this, [this, worker] { onWorkerStopped(worker); });
    StopNotice notice;
    // Connected before start(), so a worker that fails at once cannot stop unobserved.
    connect(worker, &SpeedometerWorker::stopped, &notice, &StopNotice::stopped);
    worker->start();
    co_await qCoro(&notice, &StopNotice::stopped);
}

void Speedometer::onWorkerStopped(SpeedometerWorker* worker)
{
    // Removing the worker keeps runningServers() accurate; deleteLater is used because this runs
    // from the worker's own signal.
    m_workers.removeOne(worker);
    worker->deleteLater();
    emit serverStopped();
}

void Speedometer::stop()
{
    // Iterates a copy, since stopping a worker may lead to onWorkerStopped removing it from
    // m_workers.
    for (SpeedometerWorker* worker : QList(m_workers))
        worker->stop();
}

QCoro::Task<QByteArray> Speedometer::sendPayload(QString ip)
{
    QString error;
    // ProbeFile::read() rewrites a missing or wrongly sized probe before reading it.
    std::optional<QByteArray> probe = ProbeFile(m_context.supportDirectory()).read(&error);
    if (!probe) {
        logError(kSendLogSource, error);
        co_return QByteArray();
    }

    http::HttpClientOptions options = http::pinnedClientOptions(outgoingSource(m_context.localAddress()));
    options.responseTimeout = m_limits.answerTimeout;
    options.maxResponseBody = m_limits.maxAnswerBytes;
    // The client is a local of the coroutine frame, so it lives across the await below.
    http::HttpClient client(ip, kPort, options);
    http::HttpRequest request;
    request.method = "POST";
    request.target = "/";
    http::HttpClientReply* reply = client.send(request, *probe);
    // Releases this frame's hold on the 5 MB probe before the possibly long wait.
    probe.reset();

    // The coroutine may resume after this object was destroyed; the QPointer detects that, and
    // then no member is touched.
    QPointer<Speedometer> self(this);
    co_await qCoro(reply, &http::HttpClientReply::finished);
    if (!self)
        co_return QByteArray();
    if (reply->error() != http::HttpError::None) {
        logError(kSendLogSource, reply->errorString());
        co_return QByteArray();
    }
    // Only status 200 counts as an answer; any other status is logged together with the peer's
    // address.
    if (reply->statusCode() != 200) {
        logError(kSendLogSource,
                 QStringLiteral("%1:%2: answered with status %3").arg(ip).arg(kPort).arg(reply->statusCode()));
        co_return QByteArray();
    }
    co_return reply->body();
}

// Every failure in this file is reported through here to the application's log under the given
// source.
void Speedometer::logError(const QString& source, const QString& message)
{
    m_context.log().report(source, message);
}

} // namespace ovra::speedometer

#include "speedometer.moc"
