#include "core/file_transfer/send_flow.h"

#include "core/context/app_context.h"
#include "core/file_transfer/file_sender.h"
#include "core/file_transfer/permission_client.h"
#include "core/network/socket_address.h"
#include "core/network/tcp_service.h"
#include "core/speedometer/speed_estimate.h"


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
    return {};
}

SendFlow::SendFlow(AppContext& context, TcpService& messages, SpeedProbe speedProbe, QObject* parent)
    : QObject(parent), m_context(context), m_messages(messages), m_speedProbe(std::move(speedProbe))
{
}

SendFlow::~SendFlow() = default;

void SendFlow::start(const QList<OvraFile>& files, const QString& ip)
{
    m_files = files;
    m_ip = ip;
    QPointer<SendFlow> self(this);
    m_messages.ping(ip, [self](const MessageResult& result) {
        if (!self)
            return;
        if (!result.ok()) {
            self->finish(SendOutcome::FailedToConnect);
            return;
        }
        emit self->connected();
        self->askPermission();
    });
}

void SendFlow::askPermission()
{
    m_permission = std::make_unique<PermissionClient>(m_context.settings(), m_context.platform().kind(),
                                                      outgoingSource(m_context.localAddress()));
    QPointer<SendFlow> self(this);
    m_permission->requestPermission(m_ip, int(m_files.size()), [self](const PermissionReply& reply) {
        if (!self)
            return;
        if (!reply.ok()) {
            // The port closed or the peer vanished between the probe and the request.
            self->finish(SendOutcome::FailedToConnect);
            return;
        }
        if (reply.answer == QLatin1String("BUSY")) {
            self->finish(SendOutcome::Busy);
            return;
        }
        if (reply.answer != QLatin1String("true")) {
            self->finish(SendOutcome::Declined);
            return;
        }
        emit self->permitted();
        QString error;
        const auto total = FileSender::totalBytes(self->m_files, &error);
        if (total && *total > speedProbeThreshold && self->m_speedProbe) {
            const qint64 bytes = *total;
            self->m_speedProbe(self->m_ip, [self, bytes](std::optional<qint64> ms) {
                if (!self)
                    return;
                // No usable answer, or one inside the first 10 ms step: no estimate rather than 0:00.
                if (const auto duration = speedometer::SpeedEstimate::batchDurationMs(ms, bytes))
                    emit self->estimated(*duration);
                self->upload();
            });
            return;
        }
        self->upload();
    });
}

void SendFlow::upload()
{
    m_sender = std::make_unique<FileSender>(m_context.log(), outgoingSource(m_context.localAddress()));
    connect(m_sender.get(), &FileSender::progress, this, &SendFlow::progress);
    connect(m_sender.get(), &FileSender::answered, this, [this](const QString& answer) {
        if (answer == QLatin1String("FINISHED"))
            finish(SendOutcome::Finished);
        else if (answer != QLatin1String("OK"))
            finish(SendOutcome::TransferFailed);
    });
    connect(m_sender.get(), &FileSender::finished, this, [this] {
        // A batch that ends without "FINISHED" (a refused upload, a short batch) failed.
        finish(SendOutcome::TransferFailed);
    });
    m_sender->sendFiles(m_files, m_ip);
}

void SendFlow::finish(SendOutcome outcome)
{
    if (m_done)
        return;
    m_done = true;
    if (m_sender && outcome != SendOutcome::Finished)
        m_sender->cancel();
    emit finished(outcome);
}

} // namespace ovra
