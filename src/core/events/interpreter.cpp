#include "core/events/interpreter.h"

#include "core/context/prompter.h"
#include "core/network/message_format.h"

namespace ovra {

void interpreter(const QString& kind, const QString& body, Prompter& prompter)
{
    if (kind == message::kTextShare)
        prompter.showTextReceived(body);
    // PING only proves reachability; PERMISSION_REQUEST travels over HTTP instead.
}

} // namespace ovra
