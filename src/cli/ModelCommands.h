#pragma once
// The `trel` commands that talk to no printer: what the utility knows of a model, and the
// ports of this machine.
#include "cli/CliArgs.h"
#include <QTextStream>

int RunCapsCommand(const CliRequest &request, QTextStream &out);
int RunPortsCommand(QTextStream &out);
