#pragma once

#include "core/context/run_options.h"

namespace ovra::cli {

// Starts the window for a run without a command and returns the process's exit code.
using WindowStarter = int (*)(int& argc, char** argv, RunOptions options);

// Everything `main` does: parses the arguments, runs a command here, or hands a run without one
// to `startWindow`.
int runProgram(int argc, char** argv, WindowStarter startWindow);

// Replaces this process with the window program installed next to this one (same process id,
// arguments and environment); returns only when that fails.
int execWindow(int& argc, char** argv, RunOptions options);

} // namespace ovra::cli
