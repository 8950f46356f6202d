#pragma once

#include "core/context/run_options.h"

namespace ovra {

// The window mode: `ovra` without a command. Starts up in the designed order, then shows the
// window, or renders one page to a PNG with --screenshot. Returns the process's exit code.
int runGui(int& argc, char** argv, RunOptions options);

} // namespace ovra
