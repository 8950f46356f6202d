/*
 * Answers transfer requests for serve. All and Trusted answer at once; Ask queues each request
 * with its callback, prints one question at a time, and reads stdin through a socket notifier,
 * answering the front question with each complete line before asking the next. End of input
 * declines everything open and everything asked later.
 */
#include "cli/terminal_prompter.h"

#include "cli/terminal_text.h"
#include "core/events/received_text.h"

#include <unistd.h>

namespace ovra::cli {

TerminalPrompter::TerminalPrompter(AcceptPolicy policy, QTextStream& out, QObject* parent)
    : Prompter(parent), m_policy(policy), m_out(out)
{
    // stdin is watched only under Ask; the other policies never read it.
    if (m_policy == AcceptPolicy::Ask) {
        m_stdin = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        connect(m_stdin.get(), &QSocketNotifier::activated, this, &TerminalPrompter::onInput);
    }
}

TerminalPrompter::~TerminalPrompter()
{
    // Declines every pending question so no requester is left waiting on a callback.
    for (auto& question : m_questions)
        question.answer({false, false});
}

QString TerminalPrompter::requestSentence(const TransferRequest& request)
{
    return QStringLiteral("\"%1\" wants to send you %2 %3.")
        .arg(terminalSafe(request.name))
        .arg(request.fileCount)
        .arg(request.fileCount < 2 ? QStringLiteral("file") : QStringLiteral("files"));
}

TransferDecision TerminalPrompter::decisionFromAnswer(const QString& line)
{
    const QString answer = line.trimmed().toLower();
    if (answer == QLatin1String("y"))
        return {true, false};
    if (answer == QLatin1String("t"))
        return {true, true};
    return {false, false};
}

void TerminalPrompter::toast(const QString& text, ToastKind kind, std::function<void()>)
{
    if (kind == ToastKind::Error || kind == ToastKind::Warning)
        m_out << "warning: " << terminalSafe(text) << Qt::endl;
}

void TerminalPrompter::askTransfer(const TransferRequest& request,
                                   std::function<void(TransferDecision)> answer)
{
    switch (m_policy) {
    case AcceptPolicy::All:
        answer({true, false});
        return;
    case AcceptPolicy::Trusted:
        // Trusted senders never get here: the permission step accepts them by itself.
        answer({false, false});
        return;
    case AcceptPolicy::Ask:
        break;
    }
    if (m_inputClosed) {
        answer({false, false});
        return;
    }
    m_questions.append({request, std::move(answer)});
    askNext();
}

void TerminalPrompter::askNext()
{
    // m_asking keeps a second question from printing while one is open.
    if (m_asking || m_questions.isEmpty())
        return;
    m_asking = true;
    m_out << requestSentence(m_questions.front().request)
          << " [y] accept, [t] accept and trust, anything else declines: " << Qt::flush;
}

void TerminalPrompter::onInput()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A read of 0 is end of file; a negative return, an error, is handled the same way.
    if (n <= 0) {
        // No one can answer any more: every open question is declined.
        m_inputClosed = true;
        m_stdin->setEnabled(false);
        while (!m_questions.isEmpty())
            answerFront({false, false});
        return;
    }
    m_line.append(buffer, int(n));
    int end;
    while ((end = m_line.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_line.left(end));
        m_line.remove(0, end + 1);
        // Lines typed while no question is open are consumed and dropped, so they cannot answer a
        // later one.
        if (m_asking && !m_questions.isEmpty())
            answerFront(decisionFromAnswer(line));
    }
    // A flood of input without line ends is not an answer.
    if (m_line.size() > 4096)
        m_line.clear();
}

void TerminalPrompter::answerFront(TransferDecision decision)
{
    // The question leaves the queue and m_asking is cleared before the callback runs, so a request
    // queued from inside the callback is asked at once and the askNext below then does nothing.
    Question question = m_questions.takeFirst();
    m_asking = false;
    question.answer(decision);
    askNext();
}

void TerminalPrompter::showTextReceived(const QString& body)
{
    const auto text = parseReceivedText(body);
    m_out << "text from \"" << terminalSafe(text.sender) << "\": " << terminalSafe(text.text) << Qt::endl;
}

} // namespace ovra::cli
