#pragma once
// The `trel` commands: each runs the same library calls as the window that offers it.
#include "cli/CliArgs.h"
#include <QTextStream>

enum CliExit { CliOk = 0, CliIoFailed = 1, CliOpenFailed = 2, CliUsageError = 64 };

// The port-type word of a descriptor: "NET", "COM", "LPT" or "USB" (also for one that does
// not parse, which the port layer then rejects when it opens).
QString PortWordOf(const QString &descriptor);

int RunCliRequest(const CliRequest &request, QTextStream &out, QTextStream &err);
