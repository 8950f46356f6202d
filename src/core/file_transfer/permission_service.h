#pragma once

#include "core/context/prompter.h"
#include "core/file_transfer/permission_wire.h"
#include "platform/platform_kind.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ovra {

namespace logger {
class LogService;
}
namespace settings {
class Settings;
}

class GrantedPeers;
class MainProvider;
class NotificationService;
class ReceivingProvider;

// The receiving side of the permission handshake, free of sockets: the HTTP server hands it
// each request's "header" value, body and remote address, and gets back exactly one
// (status, body) per request through `respond`.
//
//   "BUSY"   while a batch is being received, while another peer holds a grant (the receiver
//            takes one peer's batch at a time), and beyond kMaxPendingRequests waiting prompts
//            (kMaxPendingPerAddress from one address)
//   "true"   for a trusted sender (application in the foreground), or when the user accepts
//   "false"  when the user declines or the question is lost unanswered, or after 10 s on a phone
//            in the background
//   400 "false" for a request it cannot read
//
// Requests are independent: several may wait for their users at once. On "true" the remote
// address is granted; a true decision also adds the sender to the accepted senders, even after
// the 10-second "false" went out. Everything runs on the main thread.
class PermissionService : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = permission::kStatusOk;
        QByteArray body;

        bool operator==(const Response&) const = default;
    };
    using Respond = std::function<void(const Response&)>;

    // Requests waiting for their user at once; more are answered "BUSY" so that a host
    // flooding the port cannot pile up dialogs or hold connections without end.
    static constexpr int kMaxPendingRequests = 8;
    // Of those, from one address: a single host cannot take every prompt.
    static constexpr int kMaxPendingPerAddress = 2;
    // Starts a one-shot timer and returns the function that cancels it.
    using TimerStarter =
        std::function<std::function<void()>(std::chrono::milliseconds, std::function<void()>)>;

    struct Dependencies {
        settings::Settings& settings;
        MainProvider& main;
        ReceivingProvider& receiving;
        GrantedPeers& granted;
        Prompter& prompter;
        NotificationService& notifications;
        logger::LogService* log = nullptr;  // failures worth keeping go to the error log
        PlatformKind platform;              // fixed when the server starts
    };

    explicit PermissionService(Dependencies dependencies, QObject* parent = nullptr);
    ~PermissionService() override;

    // Where "the application is in the background" comes from; by default the global flag.
    void setAfkSource(std::function<bool()> afk) { m_afk = std::move(afk); }
    // Tests drive the 10-second answer by hand; by default a QTimer.
    void setTimerStarter(TimerStarter starter) { m_startTimer = std::move(starter); }

    void handle(const std::optional<QByteArray>& header, const QByteArray& body,
                const QString& remoteAddress, Respond respond);

    // Requests waiting for a decision.
    int pendingCount() const { return m_pending; }

    bool checkIfTrusted(const QString& id) const;
    void trustDevice(const QString& id, const QString& name);
    void allowDevice(const QString& id);

signals:
    // Every answer that went out: "true", "false" or "BUSY" (name and count empty for "BUSY").
    void requestAnswered(const QString& name, int fileCount, const QString& remoteAddress,
                         const QString& answer);

private:
    struct Pending;

    QCoro::Task<void> serve(std::shared_ptr<Pending> pending);
    void decide(const std::shared_ptr<Pending>& request, TransferDecision decision);
    void answer(const std::shared_ptr<Pending>& request, bool accepted);
    void answerBusy(const QString& remoteAddress, Respond respond);
    void logFailure(const QString& message) const;

    Dependencies m_deps;
    std::function<bool()> m_afk;
    TimerStarter m_startTimer;
    int m_pending = 0;
    QHash<QString, int> m_pendingFrom;
};

} // namespace ovra
