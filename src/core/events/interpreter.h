#pragma once

#include <QString>

namespace ovra {

class Prompter;

// Dispatches one message of the message channel on the main thread. Only "TEXT_SHARE" has an
// effect (the received-text dialog); "PING", "PERMISSION_REQUEST" and unknown kinds are ignored.
// Kinds compare exactly, case included.
void interpreter(const QString& kind, const QString& body, Prompter& prompter);

} // namespace ovra
