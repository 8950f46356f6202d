#include "cli/entry.h"
#include "wrapper/gui_run.h"

// The window program. `ovra` hands every run without a command to it; run on its own it takes
// the same arguments, commands included.
int main(int argc, char** argv)
{
    return ovra::cli::runProgram(argc, argv, &ovra::runGui);
}
