#pragma once
// The commands of `trel` and how they join the command line.
//
// `trel SUBJECT VERB [ARGS] [OPTIONS]`: every command is a sub-command (getval, caps) or a
// verb of a subject (block read). The command line is parsed by CLI11; each command declares
// its own arguments and options, and the options every command shares (--port, --printer,
// --printer-list, --model, --strict-timing, --yes, --lang) are declared once in CliApp.cpp.
//
// Adding a command
// ----------------
// Put it in a file of its own in src/cli/ (the build takes every file of the folder) and
// register it at namespace scope with one call; no list or switch elsewhere changes:
//
//   // src/cli/FilesCommands.cpp
//   namespace {
//   CliAction FilesList(CLI::App &command)
//   {
//       auto all = std::make_shared<bool>(false);
//       command.add_flag("--all", *all, "system files too");
//       return [all](CliContext &ctx) {
//           return RunOnOpenPort(ctx, [&](CliPortSession &port) {   // CliPort.h: ctx.port, open
//               ...
//               ctx.out << name << Qt::endl;                         // results only on out
//               return port.ioResult(failed);
//           });
//       };
//   }
//   const CliSubject files{"files", "files stored on the printer"}; // once per subject
//   const CliRegistration filesList{{{"files", "list"}, "list the stored files", CliTarget::Port, FilesList}};
//   }
//
// The setup function runs while the command line is built: it declares the arguments into
// the sub-command (storage the action shares, e.g. through a shared_ptr) and returns the
// action, which runs only when the command was chosen and its arguments passed their checks.
// Arguments that must hold numbers use CliNumber (decimal or 0x hexadecimal, within a range),
// so a bad number is a usage error before anything reaches the printer.
//
// Rules every command keeps: stdout carries only the command's result (informational lines
// and messages go to err); bytes from the printer are written unchanged (WriteBytes), and
// arguments reach the printer as the bytes given (std::string, not QString); a value that may
// be a secret is never echoed; exit codes are CliExit.
#include "functions/PrinterList.h"
#include <CLI/CLI.hpp>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

// CliDiffers: `params diff` found differences (a result, not a failure).
enum CliExit { CliOk = 0, CliIoFailed = 1, CliOpenFailed = 2, CliDiffers = 3, CliUsageError = 64 };

// What a command needs of the printer; checked and resolved before its action runs.
enum class CliTarget {
    None,    // talks to no printer (it may still read --port, --printer or --model itself)
    Port,    // a port: --port DESC, or the descriptor of row --printer N
    Printer, // a bound printer: row --printer N, or --port DESC with --model M
    Printers, // as Printer, or several: --printer repeated or with ranges ("1-5"), one after another
};

// The options every command shares.
struct CliOptions {
    QString port;               // --port DESC
    std::optional<int> printer; // --printer N: row N of the printer list (the first one given)
    std::vector<int> printers;  // every row of --printer, repeated or ranges "A-B", in order
    QString printerList;        // --printer-list PATH (default: the utility's PrinterList.txt)
    QString model;              // --model M: the printer's model with --port
    bool strictTiming = false;  // --strict-timing
    bool yes = false;           // --yes answers questions with OK
    QString langId;             // --lang: the language of messages (a language identifier)
    bool verbose = false;       // -v/--verbose: informational lines on stderr too
};

// The first error a command reported (CliReport.h): its exit code and its line after
// "trel COMMAND: ".
struct CliFailureRecord {
    int exitCode = 0;
    QString message;
};

struct CliContext {
    const CliOptions &options;
    QTextStream &out; // the command's result only
    QTextStream &err; // messages, progress and informational lines
    QString command;  // "getval", "block read": for messages
    QString port;     // CliTarget::Port: the descriptor to use
    // CliTarget::Printer: the printer as a row of the printer list gives it (for --port with
    // --model, a row made of them).
    PrinterRow printer;
    // CliTarget::Printers: every printer, labelled for the summary ("printer 3"; the port).
    std::vector<std::pair<QString, PrinterRow>> printers;
    std::optional<CliFailureRecord> failure; // the first error reported on err
};

using CliAction = std::function<int(CliContext &)>;
using CliSetup = std::function<CliAction(CLI::App &command)>;

struct CliCommandEntry {
    QStringList path; // {"getval"} or {"block", "read"}
    QString summary;  // one line for --help
    CliTarget target = CliTarget::None;
    CliSetup setup;
    QStringList examples = {}; // one or two command lines for --help ("trel --port NET,10.0.0.5 status")
};

// Registers a command; construct one at namespace scope in the command's file.
struct CliRegistration {
    explicit CliRegistration(CliCommandEntry entry);
};
// Describes a subject (the first word of commands with verbs) for --help.
struct CliSubject {
    CliSubject(const QString &name, const QString &summary);
};

const std::vector<CliCommandEntry> &RegisteredCliCommands();
QString RegisteredSubjectSummary(const QString &subject);

// A usage error (the parser's, or one an action finds: a file that cannot be read, a row or
// function that does not exist): the one-line reason and a pointer to the command's --help on
// err. Returns CliUsageError. command is the command's words ("block read"; empty for trel).
int CliUsageFailure(QTextStream &err, const QString &command, const QString &reason);

// Number parsing shared by the commands: decimal (with an optional '-') or 0x-prefixed
// hexadecimal, nothing else.
std::optional<long long> ParseCliNumber(const QString &text);
// A CLI11 transform for number arguments: accepts ParseCliNumber's forms within [min, max]
// and hands the decimal form on, so the option stores into an integer.
CLI::Validator CliNumber(long long min, long long max);

// Bytes written as hexadecimal pairs ("1B 40"): ParseHexPairs accepts only pairs of hex
// digits separated by spaces (at least one); HexPairs prints upper case. CliHexBytes checks an
// argument against that form without echoing it (it may be a secret).
std::optional<QByteArray> ParseHexPairs(const QString &text);
QString HexPairs(const QByteArray &bytes);
CLI::Validator CliHexBytes();

// Writes bytes from the printer to a stream's device unchanged (the stream is flushed first).
void WriteBytes(QTextStream &stream, const QByteArray &bytes);
// Arguments as given: bytes for the printer, a local-encoding text for names and paths.
QByteArray ArgBytes(const std::string &argument);
QString ArgText(const std::string &argument);
