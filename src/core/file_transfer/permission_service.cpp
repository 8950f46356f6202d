#include "core/file_transfer/permission_service.h"

#include "core/async/callback_awaiter.h"
#include "core/file_transfer/granted_peers.h"
#include "core/file_transfer/permission_trust.h"
#include "core/global_state/globals.h"
#include "core/network/channel_log.h"
#include "core/notifications/notification_service.h"
#include "log_service.h"
#include "providers/main_provider.h"
#include "providers/receiving_provider.h"
#include "store/settings.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace ovra {

namespace {

const QString kLogSource = QStringLiteral("REQUEST_SERVICE");

bool isPhone(PlatformKind kind)
{
    return kind == PlatformKind::Android || kind == PlatformKind::iOS;
}

} // namespace

struct PermissionService::Pending {
    permission::Request request;
    QString remoteAddress;
    Respond respond;
    bool answered = false;
    bool decided = false;
    std::function<void()> cancelTimer;
};

PermissionService::PermissionService(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      m_deps(dependencies),
      m_afk([] { return globals().afk; }),
      m_startTimer([this](std::chrono::milliseconds delay, std::function<void()> fire) {
          QPointer<QTimer> timer = new QTimer(this);
          timer->setSingleShot(true);
          connect(timer, &QTimer::timeout, this, [timer, fire = std::move(fire)] {
              timer->deleteLater();
              fire();
          });
          timer->start(delay);
          return std::function<void()>([timer] {
              if (timer) {
                  timer->stop();
                  timer->deleteLater();
              }
          });
      })
{
}

PermissionService::~PermissionService() = default;

void PermissionService::handle(const std::optional<QByteArray>& header, const QByteArray& body,
                               const QString& remoteAddress, Respond respond)
{
    using namespace permission;
    // Two batches at once would share the receiver's one counter: a sender told "FINISHED"
    // before all its files arrived, another told "failed" although they all did.
    if (m_deps.receiving.currentFile() || m_deps.granted.heldByAnother(remoteAddress)
        || m_pending >= kMaxPendingRequests || m_pendingFrom.value(remoteAddress) >= kMaxPendingPerAddress) {
        answerBusy(remoteAddress, std::move(respond));
        return;
    }
    const auto request = parseRequest(header, body);
    if (!request) {
        qCDebug(lcOvraChannel) << "unreadable permission request from" << remoteAddress;
        respond({kStatusBadRequest, QByteArray(kFalse.data())});
        emit requestAnswered({}, 0, remoteAddress, QString::fromLatin1(kFalse.data()));
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->request = *request;
    pending->remoteAddress = remoteAddress;
    pending->respond = std::move(respond);
    ++m_pending;
    ++m_pendingFrom[remoteAddress];
    // Runs up to its first wait right here, so a trusted sender is answered before this returns.
    QCoro::connect(serve(pending), this, [] {});
}

// One readable request's steps. Each await may outlive the service (a dialog can stay open past a
// restart): `self` is checked before the service is touched again.
QCoro::Task<void> PermissionService::serve(std::shared_ptr<Pending> pending)
{
    QPointer<PermissionService> self(this);
    const permission::Request request = pending->request;
    const bool trusted = checkIfTrusted(request.id);
    if (m_afk() && isPhone(m_deps.platform)) {
        // The dialog opens even for a trusted sender: nobody is there to see a silent grant.
        const auto posted = co_await CallbackAwaiter<std::optional<QString>>([&](auto done) {
            m_deps.notifications.sendNotification(permission::notificationText(request.name, request.fileCount), done);
        });
        if (!self)
            co_return;
        // Without the notification the request is still asked and answered.
        if (posted && *posted)
            logFailure(**posted);
        pending->cancelTimer = m_startTimer(permission::kBackgroundAnswerTimeout, [self, pending] {
            if (self)
                self->answer(pending, false);
        });
    } else if (trusted) {
        decide(pending, {true, false});
        co_return;
    }
    const auto decision = co_await CallbackAwaiter<TransferDecision>([&](auto done) {
        m_deps.prompter.askTransfer(TransferRequest{request.name, request.fileCount, request.id}, done);
    });
    if (!self)
        co_return;
    // A prompter that lost the question without answering (its window closed, say) counts as a
    // refusal: the sender hears "false" and the waiting place is freed for the next one.
    decide(pending, decision.value_or(TransferDecision{false, false}));
}

void PermissionService::decide(const std::shared_ptr<Pending>& request, TransferDecision decision)
{
    if (request->decided)
        return;
    request->decided = true;
    --m_pending;
    if (--m_pendingFrom[request->remoteAddress] <= 0)
        m_pendingFrom.remove(request->remoteAddress);
    if (request->cancelTimer)
        std::exchange(request->cancelTimer, {})();
    if (decision.trust)
        trustDevice(request->request.id, request->request.name);
    answer(request, decision.accepted);
    if (decision.accepted)
        allowDevice(request->request.id);
}

void PermissionService::answerBusy(const QString& remoteAddress, Respond respond)
{
    using namespace permission;
    respond({kStatusOk, QByteArray(kBusy.data())});
    emit requestAnswered({}, 0, remoteAddress, QString::fromLatin1(kBusy.data()));
}

void PermissionService::answer(const std::shared_ptr<Pending>& request, bool accepted)
{
    using namespace permission;
    if (request->answered)
        return;
    request->answered = true;
    // Accepted while the dialog was open, but another peer was granted meanwhile: its batch
    // comes first, this sender may ask again.
    if (accepted && m_deps.granted.heldByAnother(request->remoteAddress)) {
        answerBusy(request->remoteAddress, std::exchange(request->respond, {}));
        return;
    }
    // Granted before the answer leaves, so the upload that follows it always finds the grant.
    if (accepted)
        m_deps.granted.grant(request->remoteAddress);
    auto respond = std::exchange(request->respond, {});
    respond({kStatusOk, QByteArray(accepted ? kTrue.data() : kFalse.data())});
    emit requestAnswered(request->request.name, request->request.fileCount, request->remoteAddress,
                         QString::fromLatin1(accepted ? kTrue.data() : kFalse.data()));
}

bool PermissionService::checkIfTrusted(const QString& id) const
{
    try {
        return permission::checkIfTrusted(m_deps.settings, id);
    } catch (const std::exception& error) {
        // An unreadable trust list asks the user rather than trusting anybody.
        logFailure(QString::fromUtf8(error.what()));
        return false;
    }
}

void PermissionService::trustDevice(const QString& id, const QString& name)
{
    try {
        permission::trustDevice(m_deps.settings, id, name);
    } catch (const std::exception& error) {
        logFailure(QString::fromUtf8(error.what()));
    }
}

void PermissionService::allowDevice(const QString& id)
{
    m_deps.main.addToAccepted(id);
}

void PermissionService::logFailure(const QString& message) const
{
    qCDebug(lcOvraChannel) << "permission service:" << message;
    if (!m_deps.log)
        return;
    m_deps.log->report(kLogSource, message);
}

} // namespace ovra
