#pragma once
// What the model commands (caps, run) share: the model subsystems for the life of a command,
// and the binding of a printer as the main window binds a selected row; and how the commands
// that read a printer's values name the ones they could not read.
#include "cli/CliCommand.h"
#include "functions/PrinterList.h"
#include "session/ModelSession.h"

// The model subsystems as the window's start-up brings them up, for the life of one command;
// the edition and model catalogue are prepared for toolType and oemCo, and the text
// catalogue is read (the functions' messages, a refused USB identity among them, use it).
class ModelRun {
public:
    ModelRun(const QString &toolType, const QString &oemCo);
    ~ModelRun();
    ModelRun(const ModelRun &) = delete;
    ModelRun &operator=(const ModelRun &) = delete;
};

// Resolves the row's model and binds the connection object to the row's port.
SelectedModel BindPrinterRow(const PrinterRow &row);

// The values (their names as the command prints them) the printer did not give, or gave cut
// or unusable: one error line, exit 1.
int CliNotRead(CliContext &ctx, const QStringList &names);
