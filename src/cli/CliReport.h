#pragma once
// How `trel` reports what went wrong, and what it says beside its result.
//
// Every error is one line on stderr, `trel COMMAND: [PRINTER: ]WHAT: WHY`: PRINTER is the port
// descriptor the command works on, WHY the system's reason where there is one ("connection
// refused", "timed out after 3000 ms"). The exit code goes with it (CliExit). Informational
// lines reach stderr only with -v/--verbose, so a script sees errors, warnings and progress.
#include "cli/CliCommand.h"
#include "comm/LibStatusText.h"
#include "core/Messages.h"
#include <cstdint>


// Prints the error line about ctx's printer and returns exitCode; ctx keeps the first one
// (ctx.failure) for a --json report and for the run's closing check.
int CliFailure(CliContext &ctx, int exitCode, const QString &what, const QString &why = {});
// The same about another printer than ctx.port (one of several); printer may be empty.
int CliFailureAbout(CliContext &ctx, const QString &printer, int exitCode, const QString &what,
                    const QString &why = {});
// As CliFailure, unless the command already told a failure (a message box of the function it
// ran): one line says why, not two.
int CliFailureUnlessTold(CliContext &ctx, int exitCode, const QString &what, const QString &why = {});
// A warning: the same line form, but the command goes on and may still succeed.
void CliWarning(CliContext &ctx, const QString &what, const QString &why = {});
// The port did not open: exit 2 with the status's reason, told once however many layers see it.
int CliOpenFailure(CliContext &ctx, int32_t status);
// An exchange failed after the port opened: exit 1 with the status's reason.
int CliExchangeFailure(CliContext &ctx, const QString &what, int32_t status);
// No reply, or one that could not be used: exit 1.
int CliNoReply(CliContext &ctx, const QString &what);
// An informational line: on err with --verbose, nowhere otherwise.
void CliNote(CliContext &ctx, const QString &text);

// The utility's message boxes while a command runs: an error box becomes the command's error
// line, the open-failure box its open failure, an information box a --verbose line (the last
// one is kept: it is the only reason some functions give for refusing a printer), and a
// question is answered as --yes says, on err.
class CliMessages : public Messages {
public:
    explicit CliMessages(CliContext &ctx) : ctx_(ctx) {}
    void showInfo(const QString &caption, const QString &text) override;
    void showError(const QString &caption, const QString &text) override;
    bool askOkCancel(const QString &caption, const QString &text) override;
    void showMsgBox(const QString &caption, const QString &text) override;
    void showOpenFailure(const QString &caption, const QString &text, int32_t status) override;
    const QString &lastNotice() const { return lastNotice_; }

private:
    CliContext &ctx_;
    QString lastNotice_;
};
