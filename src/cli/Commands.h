#pragma once
// The `trel` commands: each runs the same library calls as the window that offers it.
#include "cli/CliArgs.h"
#include <QTextStream>

enum CliExit { CliOk = 0, CliIoFailed = 1, CliOpenFailed = 2, CliUsageError = 64 };

int RunCliRequest(const CliRequest &request, QTextStream &out, QTextStream &err);
