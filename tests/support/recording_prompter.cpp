/*
 * Records every prompter call in lists a test can read, then emits the matching signal. Each
 * transfer answer is stored as a callback. Either answer() or the destructor runs it, and each
 * takes it out with std::exchange before calling, so it runs at most once.
 */
#include "recording_prompter.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace ovra {

RecordingPrompter::~RecordingPrompter()
{
    for (auto& request : m_requests) {
        // Exchanging first leaves the slot empty, so a callback that re-enters cannot be answered
        // twice. Pending requests receive a default TransferDecision.
        if (auto answer = std::exchange(request.answer, {}))
            answer(TransferDecision{});
    }
}

void RecordingPrompter::toast(const QString& text, ToastKind kind, std::function<void()> tapAction)
{
    m_toasts.append({text, kind, std::move(tapAction)});
    emit toastShown(text);
}

void RecordingPrompter::askTransfer(const TransferRequest& request,
                                    std::function<void(TransferDecision)> answer)
{
    m_requests.append({request, std::move(answer)});
    // The index is the request's position at append time. It stays valid because requests are only
    // ever appended.
    const int index = int(m_requests.size()) - 1;
    if (m_autoAnswer) {
        const TransferDecision decision = *m_autoAnswer;
        // The QPointer makes the queued answer do nothing if the prompter is destroyed first; the
        // destructor has already answered it then.
        QPointer<RecordingPrompter> self(this);
        QMetaObject::invokeMethod(
            this, [self, index, decision] {
                if (self)
                    self->answer(index, decision);
            },
            Qt::QueuedConnection);
    }
    emit transferAsked(request);
}

void RecordingPrompter::showTextReceived(const QString& body)
{
    m_texts.append(body);
    emit textShown(body);
}

void RecordingPrompter::openHistory()
{
    ++m_historyOpened;
}

bool RecordingPrompter::answer(int index, TransferDecision decision)
{
    if (index < 0 || index >= m_requests.size())
        return false;
    // The second answer(0, d) finds an empty callback and returns false; the first returned true.
    auto answer = std::exchange(m_requests[index].answer, {});
    if (!answer)
        return false;
    answer(decision);
    return true;
}

int RecordingPrompter::pendingCount() const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [](const Request& r) { return bool(r.answer); }));
}

} // namespace ovra
