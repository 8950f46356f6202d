#pragma once

#include "core/context/prompter.h"
#include "ui/dialogs/text_prompt.h"
#include "ui/dialogs/transfer_prompt.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace ovra {
class Platform;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// The window's prompter: what the services ask of the person in front of the window. Each call
// becomes a signal that the window's prompt host turns into a toast or a dialog; the dialog's
// answer comes back through the prompt object and reaches the caller's callback exactly once.
class GuiPrompter : public Prompter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int pendingRequests READ pendingRequests NOTIFY pendingRequestsChanged)

public:
    GuiPrompter(Platform& platform, settings::Settings& settings, QObject* parent = nullptr);
    // Requests still open are answered as refused, as a closed dialog would.
    ~GuiPrompter() override;

    void toast(const QString& text, ToastKind kind, std::function<void()> tapAction = {}) override;
    // Opens the request dialog (the device vibrates); `answer` gets the user's decision.
    void askTransfer(const TransferRequest& request,
                     std::function<void(TransferDecision)> answer) override;
    // Opens the text dialog and returns at once; a secure link opens by itself when the user
    // asked for that ("OPEN_ON_TRANSFER").
    void showTextReceived(const QString& body) override;
    // Pushes the transfer history page onto the window's navigator (and announces it).
    void openHistory() override;

    int pendingRequests() const { return int(m_answers.size()); }

    // The tap action of toast `actionId` (from toastRequested); unknown ids do nothing.
    Q_INVOKABLE void runToastAction(int actionId);
    // The text dialog of `prompt` has closed; the prompt goes away.
    Q_INVOKABLE void releaseText(ovra::ui::TextPrompt* prompt);

signals:
    // actionId is 0 when the toast has no tap action.
    void toastRequested(const QString& text, int kind, int actionId);
    void transferRequested(ovra::ui::TransferPrompt* prompt);
    void textReceived(ovra::ui::TextPrompt* prompt);
    void historyRequested();
    void pendingRequestsChanged();

private:
    void answered(TransferPrompt* prompt, bool accepted, bool trust);

    Platform& m_platform;
    settings::Settings& m_settings;
    QHash<TransferPrompt*, std::function<void(TransferDecision)>> m_answers;
    QHash<int, std::function<void()>> m_toastActions;
    int m_nextActionId = 1;
};

} // namespace ovra::ui
