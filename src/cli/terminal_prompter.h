#pragma once

#include "core/context/prompter.h"

#include <QList>
#include <QSocketNotifier>
#include <QTextStream>

#include <functional>
#include <memory>

namespace ovra::cli {

// Who a headless instance accepts without asking: everyone, trusted senders only, or whoever the
// person at the terminal accepts.
enum class AcceptPolicy { Ask, Trusted, All };

// The Prompter of `ovra serve`: answers transfer requests by its policy (asking on the terminal
// with the request dialog's sentence when told to) and prints what a window would show.
class TerminalPrompter : public Prompter {
    Q_OBJECT
public:
    TerminalPrompter(AcceptPolicy policy, QTextStream& out, QObject* parent = nullptr);
    ~TerminalPrompter() override;

    void toast(const QString& text, ToastKind kind, std::function<void()> tapAction = {}) override;
    void askTransfer(const TransferRequest& request,
                     std::function<void(TransferDecision)> answer) override;
    void showTextReceived(const QString& body) override;
    void openHistory() override {}

    // The request dialog's sentence: "Bob" wants to send you 2 files.
    static QString requestSentence(const TransferRequest& request);
    // y accepts, t accepts and trusts, anything else declines.
    static TransferDecision decisionFromAnswer(const QString& line);

private:
    struct Question {
        TransferRequest request;
        std::function<void(TransferDecision)> answer;
    };

    void askNext();
    void onInput();
    void answerFront(TransferDecision decision);

    AcceptPolicy m_policy;
    QTextStream& m_out;
    QList<Question> m_questions;
    std::unique_ptr<QSocketNotifier> m_stdin;
    QByteArray m_line;
    bool m_asking = false;
    bool m_inputClosed = false;
};

} // namespace ovra::cli
