#include "ui/dialogs/gui_prompter.h"

#include "core/misc/received_content.h"
#include "platform/platform.h"
#include "store/settings.h"

namespace ovra::ui {

namespace {
// Tap actions of toasts long gone are dropped beyond this many.
constexpr int kMaxToastActions = 64;
} // namespace

GuiPrompter::GuiPrompter(Platform& platform, settings::Settings& settings, QObject* parent)
    : Prompter(parent), m_platform(platform), m_settings(settings)
{
}

GuiPrompter::~GuiPrompter()
{
    const auto pending = std::exchange(m_answers, {});
    for (const auto& answer : pending)
        answer(TransferDecision{false, false});
}

void GuiPrompter::toast(const QString& text, ToastKind kind, std::function<void()> tapAction)
{
    int actionId = 0;
    if (tapAction) {
        actionId = m_nextActionId++;
        m_toastActions.insert(actionId, std::move(tapAction));
        m_toastActions.remove(actionId - kMaxToastActions);
    }
    emit toastRequested(text, int(kind), actionId);
}

void GuiPrompter::runToastAction(int actionId)
{
    const auto action = m_toastActions.value(actionId);
    if (action)
        action();
}

void GuiPrompter::askTransfer(const TransferRequest& request,
                              std::function<void(TransferDecision)> answer)
{
    auto* prompt = new TransferPrompt(request, m_settings, this);
    QQmlEngine::setObjectOwnership(prompt, QQmlEngine::CppOwnership);
    m_answers.insert(prompt, std::move(answer));
    connect(prompt, &TransferPrompt::decided, this,
            [this, prompt](bool accepted, bool trust) { answered(prompt, accepted, trust); });
    emit pendingRequestsChanged();
    vibrateDevice(m_platform, m_settings);
    emit transferRequested(prompt);
}

void GuiPrompter::answered(TransferPrompt* prompt, bool accepted, bool trust)
{
    const auto answer = m_answers.take(prompt);
    prompt->deleteLater();
    emit pendingRequestsChanged();
    if (answer)
        answer(TransferDecision{accepted, trust});
}

void GuiPrompter::showTextReceived(const QString& body)
{
    auto* prompt = new TextPrompt(body, m_platform, this);
    QQmlEngine::setObjectOwnership(prompt, QQmlEngine::CppOwnership);
    emit textReceived(prompt);
    openOnTransfer(m_platform, m_settings, prompt->link(),
                   [this](const QString& error) { toast(error, ToastKind::Error); });
}

void GuiPrompter::releaseText(TextPrompt* prompt)
{
    if (prompt && prompt->parent() == this)
        prompt->deleteLater();
}

void GuiPrompter::openHistory()
{
    emit historyRequested();
}

} // namespace ovra::ui
