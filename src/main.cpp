/*
 * Program entry: passes the arguments to runProgram with the window runner.
 */
#include "cli/entry.h"

int main(int argc, char** argv)
{
    return ovra::cli::runProgram(argc, argv, &ovra::cli::execWindow);
}
