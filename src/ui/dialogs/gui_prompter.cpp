/*
 * Turns what the services ask of the user into signals for the window. Toasts with a tap action
 * get an increasing id, and the action waits in a bounded table until QML runs it. Each transfer
 * request becomes a TransferPrompt whose callback waits in m_answers until the prompt's decided
 * signal takes it out and answers the caller. Received texts become TextPrompt objects that QML
 * hands back through releaseText when their dialog closes. Every prompt is parented to this
 * prompter and owned by C++.
 */
#include "ui/dialogs/gui_prompter.h"

#include "core/misc/received_content.h"
#include "platform/platform.h"
#include "store/settings.h"
#include "ui/ui_log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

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
    // The table is emptied before any callback runs, so a callback that reaches back into this
    // prompter finds nothing pending.
    const auto pending = std::exchange(m_answers, {});
    for (const auto& answer : pending)
        answer(TransferDecision{false, false});
}

void GuiPrompter::toast(const QString& text, ToastKind kind, std::function<void()> tapAction)
{
    int actionId = 0;
    if (tapAction) {
        // Ids start at 1, which leaves 0 free to mean a toast without an action.
        actionId = m_nextActionId++;
        m_toastActions.insert(actionId, std::move(tapAction));
        // Only the newest 64 actions are kept: storing id 70 drops id 6; the first ids remove keys
        // that were never stored, which does nothing.
        m_toastActions.remove(actionId - kMaxToastActions);
    }
    emit toastRequested(text, int(kind), actionId);
}

void GuiPrompter::runToastAction(int actionId)
{
    // An unknown or dropped id gives an empty function, which is skipped.
    const auto action = m_toastActions.value(actionId);
    if (action)
        action();
}

void GuiPrompter::askTransfer(const TransferRequest& request,
                              std::function<void(TransferDecision)> answer)
{
    auto* prompt = new TransferPrompt(request, m_settings, this);
    // Keeps the QML engine from deleting a prompt it receives through the signal while its answer
    // is still pending.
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
    // take() removes the callback, so a second decided signal for the same prompt finds nothing
    // and the caller is answered at most once.
    const auto answer = m_answers.take(prompt);
    // Deleted later, not now, because this runs inside the prompt's own signal.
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
    // The dialog is announced first; a link is opened only when the settings ask for it, and a
    // failure comes back as an error toast.
    openOnTransfer(m_platform, m_settings, prompt->link(),
                   [this](const QString& error) { toast(error, ToastKind::Error); });
}

void GuiPrompter::releaseText(TextPrompt* prompt)
{
    // Only prompts parented to this prompter are deleted; any other object passed from QML is left
    // alone.
    if (prompt && prompt->parent() == this)
        prompt->deleteLater();
}

void GuiPrompter::openHistory()
{
    emit historyRequested();
    // The window's prompt host holds this prompter, so the engine that wrapped it is the
    // window's; the page goes onto the window's navigator like any pushed page. The kit's
    // `Au` is a QML singleton, reached through a one-line component of that engine.
    auto* engine = qobject_cast<QQmlEngine*>(qjsEngine(this));
    // Without a QML engine wrapping this prompter, only the signal above goes out.
    if (!engine)
        return;
    QQmlComponent opener(engine);
    opener.setData("import QtQml\nimport Ovra.Components\nQtObject { Component.onCompleted: "
                   "Au.pagePush(null, \"qrc:/qt/qml/Ovra/Ui/misc/TransferHistoryPage.qml\") }",
                   QUrl(QStringLiteral("qrc:/ovra/history_opener.qml")));
    // The helper object is deleted at once; its Component.onCompleted has already pushed the page
    // during create().
    std::unique_ptr<QObject> pushed(opener.create());
    if (!pushed)
        qCWarning(lcUi) << "cannot open the transfer history:" << opener.errorString();
}

} // namespace ovra::ui
