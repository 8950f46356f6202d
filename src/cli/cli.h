#pragma once

#include "core/context/run_options.h"

#include <QTextStream>

namespace ovra::cli {

// Exit codes of every command.
enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// True when the arguments name a command-line mode rather than the window.
bool wantsCommandLine(const QStringList& arguments);

// Runs one command; the event loop exists but is not running.
int run(const RunOptions& options, QTextStream& out, QTextStream& err);

} // namespace ovra::cli
