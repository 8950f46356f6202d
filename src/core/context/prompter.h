#pragma once

#include "models/transfer_request.h"

#include <QObject>
#include <QString>

#include <functional>

namespace ovra {

// Values match the component kit's toast kinds.
enum class ToastKind { Neutral = 0, Warning = 1, Error = 2, Success = 3 };

// What the user answered to a transfer request. `trust` is the "trust next time" box as it was
// when the dialog closed; the permission service writes the trust list from it, so the window
// and the terminal only report what was chosen.
struct TransferDecision {
    bool accepted = false;
    bool trust = false;

    bool operator==(const TransferDecision&) const = default;
};

// Everything services need from a person. The QML layer, the terminal and the tests each
// implement it. All calls happen on the main thread.
class Prompter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Prompter() override = default;

    virtual void toast(const QString& text, ToastKind kind, std::function<void()> tapAction = {}) = 0;

    // Asks whether to accept a transfer. `answer` must be called exactly once, on the main
    // thread, possibly much later (a dialog waits for its user); several requests may be
    // pending at once. A prompter that goes away unanswered answers {false, false}.
    virtual void askTransfer(const TransferRequest& request,
                             std::function<void(TransferDecision)> answer) = 0;

    // Shows a received text: the sender's name, " | ", the text (see parseReceivedText).
    // Returns at once.
    virtual void showTextReceived(const QString& body) = 0;

    virtual void openHistory() = 0;
};

} // namespace ovra
