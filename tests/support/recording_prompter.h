#pragma once

#include "core/context/prompter.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace ovra {

// A prompter that remembers what was asked of it; tests answer requests by hand, or have them
// answered automatically (a headless instance that accepts everything, for example).
class RecordingPrompter : public Prompter {
    Q_OBJECT
public:
    struct Toast {
        QString text;
        ToastKind kind;
        std::function<void()> tapAction;
    };
    struct Request {
        TransferRequest request;
        std::function<void(TransferDecision)> answer;  // empty once answered
    };

    using Prompter::Prompter;
    // Pending requests are answered {false, false}, as a closed dialog would.
    ~RecordingPrompter() override;

    void toast(const QString& text, ToastKind kind, std::function<void()> tapAction = {}) override;
    void askTransfer(const TransferRequest& request,
                     std::function<void(TransferDecision)> answer) override;
    void showTextReceived(const QString& body) override;
    void openHistory() override;

    // Present: every later request is answered with this decision from the event loop.
    void setAutoAnswer(std::optional<TransferDecision> decision) { m_autoAnswer = decision; }

    // Answers request `index` (in arrival order); false when out of range or already answered.
    bool answer(int index, TransferDecision decision);
    int pendingCount() const;

    const QList<Toast>& toasts() const { return m_toasts; }
    const QList<Request>& requests() const { return m_requests; }
    const QStringList& texts() const { return m_texts; }
    int historyOpened() const { return m_historyOpened; }

signals:
    // Emitted after the call has been recorded.
    void toastShown(const QString& text);
    void transferAsked(const ovra::TransferRequest& request);
    void textShown(const QString& body);

private:
    QList<Toast> m_toasts;
    QList<Request> m_requests;
    QStringList m_texts;
    int m_historyOpened = 0;
    std::optional<TransferDecision> m_autoAnswer;
};

} // namespace ovra
