#pragma once
// The printer a `trel` command works on, and the port of the commands that talk to a port
// without a model.
#include "cli/CliCommand.h"
#include "comm/DevPrt.h"
#include <optional>

// The port-type word of a descriptor: "NET", "COM", "LPT" or "USB" (also for one that does
// not parse, which the port layer then rejects when it opens).
QString PortWordOf(const QString &descriptor);
// Whether a descriptor has one of the port forms. A USB port with no device attached is well
// formed: that it is missing is the open's failure, not a usage error.
bool WellFormedDescriptor(const QString &descriptor);

// The printer of --printer N (its row of --printer-list or the utility's list), or of --port
// with --model (which may be empty). nullopt with a usage error on err when there is no such
// row or --model names no known model (CheckKnownModel).
std::optional<PrinterRow> ChosenPrinter(CliContext &ctx);
// Whether the model is one the run's edition (ToolType, OemCo) knows, by its exact name; a
// misspelt name would bind the defaults of a model without rules and talk to the printer in
// another protocol. false with a usage error on err that names the nearest known models.
bool CheckKnownModel(CliContext &ctx, const QString &model);
// Row index of the printer list of the command (--printer-list or the utility's list).
std::optional<PrinterRow> ChosenPrinterRow(CliContext &ctx, int index);
// The command's printer list: --printer-list, or the utility's own.
QString PrinterListPathOf(const CliContext &ctx);
// The lines of the command's printer list. A list named by --printer-list that cannot be read
// is a usage error on err (nullopt); the utility's own list may not exist yet: no rows.
std::optional<QStringList> PrinterListLines(CliContext &ctx);

// The port of ctx.port, bound for the life of the object as the window binds a printer before
// its model is known; released at the end.
class CliPortSession {
public:
    explicit CliPortSession(CliContext &ctx);
    ~CliPortSession();
    CliPortSession(const CliPortSession &) = delete;
    CliPortSession &operator=(const CliPortSession &) = delete;

    // Opens the port for calls that expect it open: CliOk, or CliOpenFailed with the reason.
    int open();
    // For calls that open the port themselves: opens and closes it first, so an open failure
    // gets its exit code and reason rather than only a message.
    int checkOpenFirst();
    // CliOk, or CliIoFailed with what failed and the status's reason on err.
    int ioResult(bool failed, const QString &what = {});

private:
    CliContext &ctx_;
    TDevNewPrt printer_;
};

// Binds ctx.port, opens it and runs body: the open's exit code when it fails, else body's.
int RunOnOpenPort(CliContext &ctx, const std::function<int(CliPortSession &port)> &body);
