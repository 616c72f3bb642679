#pragma once
// The `trel` commands about models and the printer list: what the utility knows of a model
// (and, for a printer, what its main window would offer), the ports of this machine, the rows
// of the printer list, and the main window's functions that need no window.
#include "cli/CliArgs.h"
#include "functions/PrinterList.h"
#include <QTextStream>
#include <optional>

int RunCapsCommand(const CliRequest &request, QTextStream &out, QTextStream &err);
int RunPortsCommand(QTextStream &out);
// index, model, port word, descriptor, notes and version key of each row, tab-separated.
int RunPrintersCommand(const CliRequest &request, QTextStream &out, QTextStream &err);
// Binds the printer as the main window does and runs the function as its button does.
int RunFunctionCommand(const CliRequest &request, QTextStream &out, QTextStream &err);

// Row --printer of the printer list (--printer-list or the utility's own); nullopt with a
// message on err when there is no such row.
std::optional<PrinterRow> ChosenPrinterRow(const CliRequest &request, QTextStream &err);
