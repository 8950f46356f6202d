/*
 * Drives PermissionService, which decides incoming transfer requests. It reads a header "name //
 * id" and a decimal file count. It answers BUSY while a file is being received or another peer
 * holds a grant, and grants trusted senders at once in the foreground. Otherwise it asks the
 * prompter and answers through the callback given to handle. On phone kinds while away it also
 * posts a notification and starts a ten-second timer that refuses when it runs out. The fixture
 * uses real providers, recording fakes, a switchable away flag and ManualTimers, so every timing
 * path is stepped by hand.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "recording_prompter.h"
#include "core/file_transfer/granted_peers.h"
#include "core/file_transfer/permission_service.h"
#include "core/file_transfer/permission_trust.h"
#include "core/notifications/recording_notification_service.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/main_provider.h"
#include "providers/receiving_provider.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QFile>

#include <QList>

using namespace ovra;
using Response = PermissionService::Response;

namespace {

const QString kId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
// Default sender id and address used by requestFrom; tests with several senders choose their own
// ids and addresses.
const QString kPeer = QStringLiteral("10.0.0.7");

// One-shot timers fired by the test instead of by time.
struct ManualTimers {
    // Held through shared_ptr by both the list and the cancel function, so a cancellation stays
    // visible in the list after the service drops its handle.
    struct Timer {
        std::chrono::milliseconds delay;
        std::function<void()> fire;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Timer>> timers;

    // Returns the starter given to the service. It records the delay and callback, and returns a
    // cancel function that only marks the timer, leaving it in the list so tests can inspect its
    // delay and state.
    PermissionService::TimerStarter starter()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            auto timer = std::make_shared<Timer>(Timer{delay, std::move(fire)});
            timers.push_back(timer);
            return std::function<void()>([timer] { timer->cancelled = true; });
        };
    }
    // Runs a recorded timer only if it was not cancelled; at() throws for an index that was never
    // started.
    void fire(size_t index)
    {
        auto& timer = *timers.at(index);
        if (!timer.cancelled)
            timer.fire();
    }
};

class PermissionServiceTest : public ::testing::Test {
protected:
    // Every test starts on Linux, a desktop kind; phone tests call build again with their own
    // kind.
    void SetUp() override { build(PlatformKind::Linux); }

    // The service is reset first because it holds references into context and notifications, so it
    // must be gone before those two are replaced.
    void build(PlatformKind kind)
    {
        service.reset();
        RunOptions options;
        options.dataDirectory = dir.path();
        context = AppContext::open(options, std::make_unique<SimulatedPlatform>(kind, dir.path()));
        notifications = std::make_unique<RecordingNotificationService>(kind);
        service = std::make_unique<PermissionService>(PermissionService::Dependencies{
            context->settings(), main, receiving, granted, prompter, *notifications, &context->log(),
            kind});
        // The away flag is read through this lambda at request time, so a test may set afk after
        // build and before it sends the request.
        service->setAfkSource([this] { return afk; });
        service->setTimerStarter(timers.starter());
    }

    // Sends one request; its answers are collected in `answers`.
    void request(const std::optional<QByteArray>& header, const QByteArray& body = "2",
                 const QString& peer = kPeer)
    {
        // The callback may run much later, from a prompter answer or a fired timer, so answers
        // collects results across the steps of a test.
        service->handle(header, body, peer, [this](const Response& r) { answers.push_back(r); });
    }
    void requestFrom(const QString& name, int count = 2)
    {
        // Header is name, separator and kId; the count is sent as a decimal body.
        request((name + " // " + kId).toUtf8(), QByteArray::number(count));
    }

    // Reads the log file from disk; if the file cannot be opened the result is empty, so a
    // contains check fails instead of throwing.
    QString errorLog() const
    {
        QFile file(context->log().logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TempDataDir dir;
    std::unique_ptr<AppContext> context;
    MainProvider main;
    ReceivingProvider receiving;
    GrantedPeers granted;
    RecordingPrompter prompter;
    std::unique_ptr<RecordingNotificationService> notifications;
    ManualTimers timers;
    bool afk = false;
    // Declared last so it is destroyed first, before the prompter, providers, timers and
    // notification service it refers to.
    std::unique_ptr<PermissionService> service;
    std::vector<Response> answers;
};

// The four answers the service gives: accept, refuse, busy, and status 400 with body "false" for
// requests it cannot read.
const Response kTrue{200, "true"};
const Response kFalse{200, "false"};
const Response kBusy{200, "BUSY"};
const Response kBadRequest{400, "false"};

} // namespace

// A file being received takes priority over everything: a trusted request, an untrusted one and
// one without a header all get BUSY, with no dialog and no grant.
TEST_F(PermissionServiceTest, BusyWhileABatchIsReceivedWhoeverAsks)
{
    receiving.setCurrentFile(QStringLiteral("holiday.jpg"));
    permission::trustDevice(context->settings(), kId, "Bob");
    requestFrom("Bob");
    request(QByteArray("Eve // other"));
    request(std::nullopt, "junk");
    EXPECT_EQ(answers, (std::vector<Response>{kBusy, kBusy, kBusy}));
    EXPECT_TRUE(prompter.requests().isEmpty());
    EXPECT_TRUE(granted.addresses().isEmpty());
}

// In the foreground a trusted id is decided at once: the peer address is granted, the id is
// recorded as accepted by the main provider, and nothing stays pending.
TEST_F(PermissionServiceTest, TrustedSenderInForegroundIsGrantedAtOnceWithoutDialog)
{
    permission::trustDevice(context->settings(), kId, "Bob");
    requestFrom("Bob");
    EXPECT_EQ(answers, std::vector<Response>{kTrue});
    EXPECT_TRUE(prompter.requests().isEmpty());
    EXPECT_TRUE(granted.isGranted(kPeer));
    EXPECT_EQ(main.accepted(), QStringList{kId});
    EXPECT_EQ(service->pendingCount(), 0);
}

TEST_F(PermissionServiceTest, UntrustedSenderGetsTheUsersDecision)
{
    struct Case {
        const char* name;
        TransferDecision decision;
        Response answer;
        bool trustedAfter;
    };
    // A decision is {accepted, trust}. The answer depends only on accepted, while trust is stored
    // from the flag even when the request is refused.
    const QList<Case> cases = {
        {"accept", {true, false}, kTrue, false},
        {"decline", {false, false}, kFalse, false},
        {"accept and trust", {true, true}, kTrue, true},
        // The box ticked and the dialog dismissed: trusted from now on, this request refused.
        {"back with trust ticked", {false, true}, kFalse, true},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        answers.clear();
        const QString id = QStringLiteral("id-%1").arg(i);
        // Each row uses a fresh id and address, so trust or grants from an earlier row cannot
        // affect the next one.
        const QString peer = QStringLiteral("10.0.1.%1").arg(i);
        const QString name = QString::fromUtf8("Zoë's phone");

        // The sender is untrusted, so handle queues the question, sends nothing yet, and
        // pendingCount counts the request until the prompter decides.
        request((name + " // " + id).toUtf8(), "3", peer);
        ASSERT_EQ(prompter.requests().size(), i + 1);
        EXPECT_EQ(prompter.requests()[i].request, (TransferRequest{name, 3, id}));
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(service->pendingCount(), 1);

        prompter.answer(i, c.decision);
        EXPECT_EQ(answers, std::vector<Response>{c.answer});
        EXPECT_EQ(granted.isGranted(peer), c.decision.accepted);
        EXPECT_EQ(main.accepted().contains(id), c.decision.accepted);
        EXPECT_EQ(permission::checkIfTrusted(context->settings(), id), c.trustedAfter);
        if (c.trustedAfter)
            EXPECT_EQ(context->settings().get(settings::Trusted).value(id), name);
        EXPECT_EQ(service->pendingCount(), 0);
        // A grant held by one peer makes every other sender busy, so each row's grant must be
        // removed before the next row asks.
        granted.revoke(peer); // the batch ends before the next sender asks
    }
    EXPECT_TRUE(notifications->posted().isEmpty());
}

TEST_F(PermissionServiceTest, PhoneInBackgroundRefusesAfterTenSecondsAndLaterAcceptOnlyAllows)
{
    build(PlatformKind::Android);
    afk = true;
    // On Android while away, one request leads to a notification, a prompt and one ten-second
    // timer; on this path the prompt appears only after the event loop runs, hence waitUntil.
    requestFrom("Bob", 1);

    ASSERT_TRUE(test::waitUntil([&] { return !prompter.requests().isEmpty(); }));
    ASSERT_EQ(notifications->posted().size(), 1);
    EXPECT_EQ(notifications->posted()[0],
              (Notification{"Incoming transfer request", "Bob wants to send you 1 file.", ""}));
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0]->delay, std::chrono::seconds(10));
    EXPECT_TRUE(answers.empty());

    // When the timer runs out the sender is refused at once, but the dialog stays open.
    timers.fire(0);
    EXPECT_EQ(answers, std::vector<Response>{kFalse});
    EXPECT_EQ(prompter.pendingCount(), 1);  // the dialog stays open

    // A later acceptance still records the id in the main provider's accepted list, but grants no
    // address and sends no second answer, since the sender already has its refusal.
    prompter.answer(0, {true, false});
    EXPECT_EQ(answers, std::vector<Response>{kFalse});  // no second answer
    EXPECT_EQ(main.accepted(), QStringList{kId});
    EXPECT_FALSE(granted.isGranted(kPeer));
}

TEST_F(PermissionServiceTest, PhoneInBackgroundAnsweredInTimeSendsExactlyOneAnswer)
{
    build(PlatformKind::iOS);
    afk = true;
    requestFrom("Bob");
    ASSERT_TRUE(test::waitUntil([&] { return !prompter.requests().isEmpty(); }));

    // Answered before the timer runs out: the answer is true and the timer is marked cancelled.
    prompter.answer(0, {true, false});
    EXPECT_EQ(answers, std::vector<Response>{kTrue});
    EXPECT_TRUE(timers.timers[0]->cancelled);
    // Calls the stored callback directly, skipping the cancelled check in fire, to show that the
    // service itself ignores a second outcome.
    timers.timers[0]->fire();  // even a timer that fires regardless sends nothing more
    EXPECT_EQ(answers, std::vector<Response>{kTrue});
    EXPECT_TRUE(granted.isGranted(kPeer));
}

// Being away on a phone overrides trust: even a trusted sender waits for the prompt and gets no
// immediate answer.
TEST_F(PermissionServiceTest, PhoneInBackgroundAsksEvenATrustedSender)
{
    build(PlatformKind::Android);
    permission::trustDevice(context->settings(), kId, "Bob");
    afk = true;
    requestFrom("Bob");
    ASSERT_TRUE(test::waitUntil([&] { return !prompter.requests().isEmpty(); }));
    EXPECT_TRUE(answers.empty());
}

TEST_F(PermissionServiceTest, DesktopInBackgroundNeitherNotifiesNorTimesOut)
{
    // A desktop kind while away: once events drain the prompt has appeared, but no notification
    // was posted and no timer was started.
    afk = true;
    requestFrom("Bob");
    test::drainEvents();
    EXPECT_EQ(prompter.requests().size(), 1);
    EXPECT_TRUE(notifications->posted().isEmpty());
    EXPECT_TRUE(timers.timers.empty());
}

// A refused notification used to be able to end the request with no answer at all.
TEST_F(PermissionServiceTest, FailedNotificationIsLoggedAndTheRequestStillAsked)
{
    // The notification service fails. The failure is logged with the REQUEST_SERVICE prefix, while
    // the prompt and the timer still start, so the timer running out still answers false.
    build(PlatformKind::Android);
    notifications->setFailure(QStringLiteral("notifications blocked"));
    afk = true;
    requestFrom("Bob");
    ASSERT_TRUE(test::waitUntil([&] { return !prompter.requests().isEmpty(); }));
    EXPECT_EQ(timers.timers.size(), 1u);
    EXPECT_TRUE(errorLog().contains("REQUEST_SERVICE: notifications blocked"));
    timers.fire(0);
    EXPECT_EQ(answers, std::vector<Response>{kFalse});
}

TEST_F(PermissionServiceTest, UnreadableRequestsGetBadRequestFalse)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> header;
        QByteArray body;
    };
    // Each row fails to parse: no header, a separator that is not exactly " // ", a body that is
    // not a plain non-negative integer in range, or a header that is too large. Every row gets 400
    // "false" and no prompt.
    const QList<Case> cases = {
        {"no header", std::nullopt, "2"},
        {"no separator", QByteArray("Bob " + kId.toUtf8()), "2"},
        {"separator without spaces", QByteArray("Bob//" + kId.toUtf8()), "2"},
        {"empty body", QByteArray("Bob // x"), ""},
        {"words", QByteArray("Bob // x"), "two"},
        {"negative", QByteArray("Bob // x"), "-1"},
        {"sign", QByteArray("Bob // x"), "+1"},
        {"fraction", QByteArray("Bob // x"), "1.5"},
        {"overflow", QByteArray("Bob // x"), "99999999999"},
        {"huge header", QByteArray("Bob // ") + QByteArray(8000, 'x'), "1"},
    };
    for (const auto& c : cases) {
        answers.clear();
        request(c.header, c.body);
        EXPECT_EQ(answers, std::vector<Response>{kBadRequest}) << c.name;
    }
    EXPECT_TRUE(prompter.requests().isEmpty());
    EXPECT_EQ(service->pendingCount(), 0);
}

TEST_F(PermissionServiceTest, TwoPendingRequestsAreAnsweredEachOnItsOwn)
{
    // Each request gets its own callback, which tags its answers, so the order of answers shows
    // which callback ran for which decision.
    service->handle(QByteArray("A // a"), "1", "10.0.0.1",
                    [this](const Response& r) { answers.push_back({r.status, "A:" + r.body}); });
    service->handle(QByteArray("B // b"), "1", "10.0.0.2",
                    [this](const Response& r) { answers.push_back({r.status, "B:" + r.body}); });
    EXPECT_EQ(service->pendingCount(), 2);
    // The questions are decided in reverse order. Each decision reaches only its own callback, and
    // only the accepted address ends up granted.
    prompter.answer(1, {true, false});
    prompter.answer(0, {false, false});
    EXPECT_EQ(answers, (std::vector<Response>{{200, "B:true"}, {200, "A:false"}}));
    EXPECT_EQ(granted.addresses(), QStringList{"10.0.0.2"});
}

TEST_F(PermissionServiceTest, AnswerAfterTheServiceIsGoneIsIgnored)
{
    requestFrom("Bob");
    // The service is destroyed while a question is open. The prompter's later answer still returns
    // true, but it reaches neither the callback nor the main provider.
    service.reset();
    EXPECT_TRUE(prompter.answer(0, {true, true}));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(main.accepted().isEmpty());
}

// Two senders accepted at once shared the receiver's one file counter: one was told "FINISHED"
// before its last file left, the other "failed" although everything arrived.
TEST_F(PermissionServiceTest, AnotherPeersGrantMakesEveryOtherSenderBusy)
{
    // A grant held by another address makes even a trusted sender busy, without a prompt.
    granted.grant(QStringLiteral("10.0.0.9"));
    permission::trustDevice(context->settings(), kId, "Bob");
    requestFrom("Bob");
    EXPECT_EQ(answers, std::vector<Response>{kBusy});
    EXPECT_TRUE(prompter.requests().isEmpty());

    // The peer holding the grant may ask again (a new batch after its last one).
    service->handle(QByteArray("Bob // ") + kId.toUtf8(), "1", "10.0.0.9",
                    [this](const Response& r) { answers.push_back(r); });
    // The peer holding the grant is not busy: its trusted request is accepted, and the grant list
    // still contains only that address.
    EXPECT_EQ(answers, (std::vector<Response>{kBusy, kTrue}));
    EXPECT_EQ(granted.addresses(), QStringList{"10.0.0.9"});
}

TEST_F(PermissionServiceTest, SecondAcceptWhileTheFirstSenderHoldsTheGrantIsToldBusy)
{
    service->handle(QByteArray("A // a"), "1", "10.0.0.1",
                    [this](const Response& r) { answers.push_back({r.status, "A:" + r.body}); });
    service->handle(QByteArray("B // b"), "1", "10.0.0.2",
                    [this](const Response& r) { answers.push_back({r.status, "B:" + r.body}); });
    // Both requests were queued before either was decided. The second acceptance finds A's grant
    // and becomes BUSY instead of a second grant.
    prompter.answer(0, {true, false});
    prompter.answer(1, {true, false});
    EXPECT_EQ(answers, (std::vector<Response>{{200, "A:true"}, {200, "B:BUSY"}}));
    EXPECT_EQ(granted.addresses(), QStringList{"10.0.0.1"});

    // Once the first batch is over the second sender gets its own answer.
    granted.revoke(QStringLiteral("10.0.0.1"));
    // After the revoke the same sender is asked anew (prompt index 2) and accepted.
    service->handle(QByteArray("B // b"), "1", "10.0.0.2",
                    [this](const Response& r) { answers.push_back({r.status, "B:" + r.body}); });
    prompter.answer(2, {true, false});
    EXPECT_EQ(answers.back(), (Response{200, "B:true"}));
}

// Forty unanswered requests in ask mode held forty connections and forty dialogs.
TEST_F(PermissionServiceTest, RequestsBeyondTheWaitingLimitAreToldBusy)
{
    // Fills the overall waiting limit with one request per address, so the per-address limit is
    // never reached; none of them has an answer yet.
    for (int i = 0; i < PermissionService::kMaxPendingRequests; ++i)
        request(QByteArray("Eve // e"), "1", QStringLiteral("10.0.1.%1").arg(i));
    EXPECT_TRUE(answers.empty());
    // One request over the overall limit is answered BUSY at once, and no prompt is added.
    request(QByteArray("Eve // e"), "1", QStringLiteral("10.0.1.200"));
    EXPECT_EQ(answers, std::vector<Response>{kBusy});
    EXPECT_EQ(prompter.requests().size(), PermissionService::kMaxPendingRequests);

    // A decision frees a place.
    prompter.answer(0, {false, false});
    // One decision lowers the waiting count below the limit, so the next request is prompted
    // again.
    request(QByteArray("Eve // e"), "1", QStringLiteral("10.0.1.201"));
    EXPECT_EQ(prompter.requests().size(), PermissionService::kMaxPendingRequests + 1);
}

// One host sending unanswered requests must not take every prompt from the other senders.
TEST_F(PermissionServiceTest, OneAddressHoldsOnlyItsShareOfTheWaitingPrompts)
{
    const QString eve = QStringLiteral("10.0.2.1");
    // One address sends kMaxPendingRequests requests. The first kMaxPendingPerAddress are prompted
    // and every request after them is answered BUSY.
    for (int i = 0; i < PermissionService::kMaxPendingRequests; ++i)
        request(QByteArray("Eve // e"), "1", eve);
    EXPECT_EQ(prompter.requests().size(), PermissionService::kMaxPendingPerAddress);
    EXPECT_EQ(answers, std::vector<Response>(PermissionService::kMaxPendingRequests
                                                 - PermissionService::kMaxPendingPerAddress,
                                             kBusy));

    answers.clear();
    // A different address is still prompted, because the overall limit was not reached.
    request(QByteArray("Bob // b"), "1", QStringLiteral("10.0.2.2"));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(prompter.requests().size(), PermissionService::kMaxPendingPerAddress + 1);

    // Once one of its questions is decided, the host may ask again.
    prompter.answer(0, {false, false});
    // Deciding one of Eve's questions frees one of her places, so her next request is prompted.
    request(QByteArray("Eve // e"), "1", eve);
    EXPECT_EQ(prompter.requests().size(), PermissionService::kMaxPendingPerAddress + 2);
}

// A prompter that dropped a question kept its place among the waiting prompts for ever and left
// the sender's connection without an answer.
TEST_F(PermissionServiceTest, QuestionDroppedByThePrompterIsARefusalAndFreesItsPlace)
{
    // A prompter that drops every question without ever calling the completion.
    class ForgetfulPrompter : public RecordingPrompter {
    public:
        void askTransfer(const TransferRequest&, std::function<void(TransferDecision)>) override {}
    } forgetful;
    // A separate service built on this prompter receives one more request than the per-address
    // limit allows, all from one address.
    PermissionService forgetting({context->settings(), main, receiving, granted, forgetful,
                                  *notifications, &context->log(), PlatformKind::Linux});
    for (int i = 0; i < PermissionService::kMaxPendingPerAddress + 1; ++i)
        forgetting.handle(QByteArray("Eve // e"), "1", kPeer,
                          [this](const Response& r) { answers.push_back(r); });
    // After one event-loop turn every request, including the one over the limit, has been refused
    // with false. Nothing is left pending and no address is granted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, std::vector<Response>(PermissionService::kMaxPendingPerAddress + 1, kFalse));
    EXPECT_EQ(forgetting.pendingCount(), 0);
    EXPECT_TRUE(granted.addresses().isEmpty());
}
