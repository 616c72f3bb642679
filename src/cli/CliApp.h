#pragma once
// The `trel` command line: the shared options, the registered commands (CliCommand.h) as
// CLI11 sub-commands, the checks every command gets, and the run of the chosen one.
#include <QTextStream>

// Parses argv (argv[0] is the program) and runs the chosen command; returns the exit code.
// --help and --version print on out; usage errors print their reason on err.
int RunTrelCommandLine(int argc, const char *const *argv, QTextStream &out, QTextStream &err);
