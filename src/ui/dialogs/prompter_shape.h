#pragma once

#include "models/transfer_request.h"

#include <QString>

#include <functional>

// The prompter seam as the transfer core declares it, until that declaration is part of this
// branch: GuiPrompter implements exactly these calls.
namespace ovra::ui {

enum class ToastKind { Neutral = 0, Warning = 1, Error = 2, Success = 3 };

struct TransferDecision {
    bool accepted = false;
    bool trust = false;

    bool operator==(const TransferDecision&) const = default;
};

} // namespace ovra::ui
