/*
 * Tests the GUI prompter and its two dialog models. The transfer prompt answers a callback once,
 * with an accept-or-refuse flag and a trust-next-time flag. The text prompt splits a received body
 * on the " | " separator. The ask helper captures the prompt object that transferRequested hands
 * out, then calls askTransfer with a callback that records the decision and counts answers. Other
 * tests cover vibrating on open, opening secure links automatically, and toasts whose tap actions
 * are found by an id.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/dialogs/gui_prompter.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <optional>

using namespace ovra;
using namespace ovra::ui;

namespace {

// Keeping both the decision and a count lets tests tell one answer apart from a repeated answer or
// none.
struct Asked {
    TransferPrompt* prompt = nullptr;
    std::optional<TransferDecision> decision;
    int answers = 0;
};

void ask(GuiPrompter& prompter, Asked& asked, const TransferRequest& request)
{
    // The slot must be connected before askTransfer: the tests read asked.prompt right after the
    // call returns, so the signal fires during it. Single-shot keeps a later ask on the same
    // prompter from overwriting an earlier Asked.
    QObject::connect(&prompter, &GuiPrompter::transferRequested, &prompter,
                     [&](TransferPrompt* p) { asked.prompt = p; }, Qt::SingleShotConnection);
    prompter.askTransfer(request, [&](TransferDecision d) {
        asked.decision = d;
        ++asked.answers;
    });
}

} // namespace

TEST(RequestDialog, SentenceCountsFiles)
{
    const std::pair<int, QString> cases[] = {
        {0, "\"Pixel 8\" wants to send you 0 files."},
        {1, "\"Pixel 8\" wants to send you 1 file."},
        {2, "\"Pixel 8\" wants to send you 2 files."},
        {25, "\"Pixel 8\" wants to send you 25 files."},
    };
    for (const auto& [count, sentence] : cases)
        EXPECT_EQ(TransferPrompt::sentenceFor({"Pixel 8", count, "id"}), sentence);
}

TEST(RequestDialog, AcceptAnswersOnceWithTheTrustBox)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiPrompter prompter(*sim.platform, sim.settings());
    Asked asked;
    ask(prompter, asked, {"Pixel 8", 2, "p8"});
    ASSERT_TRUE(asked.prompt);
    EXPECT_FALSE(asked.prompt->trustNextTime());
    EXPECT_EQ(prompter.pendingRequests(), 1);
    // Trust is ticked before accepting so the decision carries it, and the dismiss that follows
    // must not answer a second time.
    asked.prompt->setTrustNextTime(true);
    asked.prompt->accept();
    asked.prompt->dismiss();
    EXPECT_EQ(asked.answers, 1);
    EXPECT_EQ(asked.decision, (TransferDecision{true, true}));
    EXPECT_EQ(prompter.pendingRequests(), 0);
}

TEST(RequestDialog, DeclineIsInactiveWhileTrustIsTicked)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiPrompter prompter(*sim.platform, sim.settings());
    Asked asked;
    ask(prompter, asked, {"Pixel 8", 1, "p8"});
    asked.prompt->setTrustNextTime(true);
    // While trust is ticked, decline does nothing, so the callback stays unanswered until trust is
    // cleared.
    asked.prompt->decline();
    EXPECT_EQ(asked.answers, 0);
    asked.prompt->setTrustNextTime(false);
    asked.prompt->decline();
    EXPECT_EQ(asked.decision, (TransferDecision{false, false}));
}

TEST(RequestDialog, BackWithTrustTickedRefusesAndReportsTheTrust)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiPrompter prompter(*sim.platform, sim.settings());
    Asked asked;
    ask(prompter, asked, {"Pixel 8", 1, "p8"});
    asked.prompt->setTrustNextTime(true);
    // Going back refuses but still reports the ticked trust, which decline would not allow.
    asked.prompt->dismiss();
    EXPECT_EQ(asked.decision, (TransferDecision{false, true}));
}

TEST(RequestDialog, ATrustedSenderOpensWithTheBoxTicked)
{
    test::SimulatedContext sim(PlatformKind::Android);
    // The trusted map is keyed by sender id: "p8" matches the first request and "lt" does not.
    sim.settings().set(settings::Trusted, settings::TextMap{{"p8", "Pixel 8"}});
    GuiPrompter prompter(*sim.platform, sim.settings());
    Asked asked;
    ask(prompter, asked, {"Pixel 8", 1, "p8"});
    EXPECT_TRUE(asked.prompt->trustNextTime());
    Asked other;
    ask(prompter, other, {"Laptop", 1, "lt"});
    EXPECT_FALSE(other.prompt->trustNextTime());
}

TEST(RequestDialog, TheDeviceVibratesWhenTheDialogOpens)
{
    test::SimulatedContext sim(PlatformKind::Android);
    sim.settings().set(settings::Vibrate, true);
    GuiPrompter prompter(*sim.platform, sim.settings());
    Asked asked;
    // Calls made while building the prompter are cleared, so only those made when the dialog opens
    // remain.
    sim.platform->clearCalls();
    ask(prompter, asked, {"Pixel 8", 1, "p8"});
    EXPECT_FALSE(sim.platform->calls().filter(QRegularExpression("^vibrate\\(")).isEmpty())
        << sim.platform->calls().join(' ').toStdString();
}

TEST(RequestDialog, RequestsStillOpenAreRefusedWhenTheWindowGoes)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    Asked first;
    Asked second;
    {
        GuiPrompter prompter(*sim.platform, sim.settings());
        ask(prompter, first, {"A", 1, "a"});
        ask(prompter, second, {"B", 3, "b"});
        // Destroying the prompter refuses every request still open. The accepted first request
        // keeps its answer, and the second is answered exactly once.
        first.prompt->accept();
    }
    EXPECT_EQ(first.decision, (TransferDecision{true, false}));
    EXPECT_EQ(second.decision, (TransferDecision{false, false}));
    EXPECT_EQ(second.answers, 1);
}

TEST(TextDialog, TheBodyIsSplitOnEverySeparator)
{
    struct Case {
        QString body;
        QString sender, text, link;
        bool isUrl, isSecure;
    };
    // The sender is the text before the first separator, the text is the next piece and the link
    // is the last piece. isUrl needs the link to be a lone http or https address, and isSecure
    // needs https. Without a separator the sender is empty and the whole body is both the text and
    // the link.
    const Case cases[] = {
        {"Pixel 8 | hello there", "Pixel 8", "hello there", "hello there", false, false},
        {"Pixel 8 | https://example.org", "Pixel 8", "https://example.org", "https://example.org", true, true},
        {"Pixel 8 | http://example.org", "Pixel 8", "http://example.org", "http://example.org", true, false},
        // A link after other words is plain text.
        {"Pixel 8 | see https://example.org", "Pixel 8", "see https://example.org",
         "see https://example.org", false, false},
        // Only the piece before the next separator shows; the last piece is what opens.
        {"Pixel 8 | look | https://example.org", "Pixel 8", "look", "https://example.org", true, true},
        {"no separator", "", "no separator", "no separator", false, false},
    };
    for (const auto& c : cases) {
        TextPrompt prompt;
        prompt.setBody(c.body);
        EXPECT_EQ(prompt.sender(), c.sender) << c.body.toStdString();
        EXPECT_EQ(prompt.text(), c.text) << c.body.toStdString();
        EXPECT_EQ(prompt.link(), c.link) << c.body.toStdString();
        EXPECT_EQ(prompt.isUrl(), c.isUrl) << c.body.toStdString();
        EXPECT_EQ(prompt.isSecure(), c.isSecure) << c.body.toStdString();
    }
}

TEST(TextDialog, OpenLinkOpensTheLastPieceAndOnlyLinks)
{
    SimulatedPlatform platform(PlatformKind::Linux);
    TextPrompt link("Pixel 8 | look | https://example.org/a", platform);
    link.openLink();
    TextPrompt plain("Pixel 8 | rm -rf /", platform);
    plain.openLink();
    // Only the link prompt reaches the platform. A body whose last piece is not a URL opens
    // nothing.
    EXPECT_EQ(platform.calls(), QStringList{"openUrl(https://example.org/a)"});
}

TEST(TextDialog, ASecureLinkOpensAtOnceWhenAllowedAnInsecureOneSaysWhy)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiPrompter prompter(*sim.platform, sim.settings());
    QSignalSpy toasts(&prompter, &GuiPrompter::toastRequested);
    QSignalSpy texts(&prompter, &GuiPrompter::textReceived);

    prompter.showTextReceived("Pixel 8 | https://example.org/x");
    EXPECT_EQ(texts.size(), 1);
    // With OpenOnTransfer unset, textReceived still fires but no URL is opened.
    EXPECT_TRUE(sim.platform->calls().filter("openUrl").isEmpty()); // the setting is off

    sim.settings().set(settings::OpenOnTransfer, true);
    sim.platform->clearCalls();
    prompter.showTextReceived("Pixel 8 | https://example.org/x");
    EXPECT_EQ(sim.platform->calls().filter("openUrl"), QStringList{"openUrl(https://example.org/x)"});

    // With the setting on, an http link opens nothing and raises one error toast. The openUrl
    // count stays at the single call made for the https link.
    prompter.showTextReceived("Pixel 8 | http://example.org/x");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().at(0).toString(), "Auto-launch cancelled - URL insecure.");
    EXPECT_EQ(toasts.first().at(1).toInt(), int(ToastKind::Error));
    EXPECT_EQ(sim.platform->calls().filter("openUrl").size(), 1);
}

TEST(Prompter, ToastTapActionsRunByTheirId)
{
    test::SimulatedContext sim(PlatformKind::Linux);
    GuiPrompter prompter(*sim.platform, sim.settings());
    QSignalSpy toasts(&prompter, &GuiPrompter::toastRequested);
    int taps = 0;
    prompter.toast("Received 3 files.", ToastKind::Success, [&] { ++taps; });
    prompter.toast("Restart Ovra to see changes.", ToastKind::Neutral);
    ASSERT_EQ(toasts.size(), 2);
    // Argument 2 of toastRequested is the action id: positive when an action was given, 0 when
    // none was.
    const int id = toasts.at(0).at(2).toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(toasts.at(1).at(2).toInt(), 0);
    // Running id 0 or the unknown id 999 does nothing, so taps counts only the real action.
    prompter.runToastAction(id);
    prompter.runToastAction(0);
    prompter.runToastAction(999);
    EXPECT_EQ(taps, 1);
}
