#pragma once
// The parameter form of a printer as the `trel params` commands read and write it: bound and
// read as the parameter button does, the exchange ended and its failures turned into an exit
// code, edits applied as one change, settings that were not read reported.
#include "cli/CliCommand.h"
#include "params/ParamForm.h"
#include <memory>

using Edit = std::pair<QString, QString>; // NAME, VALUE

// The printer bound, its port opened and its command language found as the parameter
// button does, and the form of the window the dispatch chooses; no form with a message when
// the window has no described form, status not CliOk when the read failed.
struct PrinterForm {
    std::unique_ptr<ParamForm> form;
    int status = CliOk;
};
PrinterForm FormOf(CliContext &ctx, const PrinterRow &row, bool readIt);

// Ends the exchange as the parameter button's caller does, and turns what failed in the
// printer library meanwhile into the exit code.
int Finish(int status);

// The edits applied as `set` takes them; the first refusal, or the form's own (a PIN of the
// wrong length), as a usage error before anything is written.
std::optional<QString> ApplyEdits(ParamForm &form, const std::vector<Edit> &edits);

// A read that left settings unknown is a failure: they are named, and the caller exits 1.
int ReportNotRead(CliContext &ctx, const PrinterRow &row, const ParamForm &form, const QString &consequence);
