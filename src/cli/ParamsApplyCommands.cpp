// trel params diff and trel params apply: a printer's settings against a settings file (or
// another printer), and a settings file made true on many printers, writing only what
// differs. The same forms, reads and writes as the parameter window.
#include "cli/CliJson.h"
#include "cli/CliParamForm.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "cli/CliTargets.h"
#include "cli/ModelCommands.h"
#include "comm/PortPrinterLibrary.h"
#include "core/mdlGlobal.h"
#include "params/SettingsFile.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <deque>
#include <set>

namespace {

// This text replaces a secret value unless --show-secrets is given; a fleet child's masked text
// reaches the parent already in this form.
constexpr char kHidden[] = "(hidden)";

// ---- what a settings file would change on a printer ----

struct Change {
    QString field;
    QString before, after; // as show prints them
    // Copied from the field's description, this flag decides whether before and after are masked
    // when shown.
    bool secret = false;
};

struct Plan {
    // One entry per field that changedFields names after the edits, which can include fields the
    // file did not mention.
    std::vector<Change> changes;
    QStringList notRead;               // fields of the file the printer did not report: left alone
    std::optional<QString> refusal;    // the file does not fit the form: nothing may be sent
};

// Applies the file's values to a form read from the printer, as one change, and names what
// differs from what the printer reported (a rule's consequences included). A value the
// printer did not report is left out: it can be neither compared nor safely written.
Plan PlanSettings(ParamForm &form, const SettingsFileContent &file, const QString &path)
{
    Plan plan;
    std::vector<Edit> given;
    // SettingsForForm fills given with the file's edits, or gives a refusal, in which case the
    // plan has no changes.
    if ((plan.refusal = SettingsForForm(file, path, form, &given)))
        return plan;
    std::vector<Edit> values;
    // Only fields whose state is known are edited; a file value for a field the printer did not
    // report goes to notRead and is never written.
    for (const Edit &edit : given) {
        if (form.state(edit.first).known())
            values.push_back(edit);
        else
            plan.notRead << edit.first;
    }
    // Before-values are taken before ApplyEdits changes the form, since afterwards reportedValue
    // gives the new value. A changed field missing from this map yields an empty before string
    // through operator[].
    std::map<QString, QString> before;
    for (const FieldDesc &field : form.fields())
        if (form.state(field.name).known())
            before[field.name] = form.reportedValue(field.name);
    // A refusal from ApplyEdits also ends the plan with no changes.
    if ((plan.refusal = ApplyEdits(form, values)))
        return plan;
    for (const QString &name : form.changedFields())
        plan.changes.push_back({name, before[name], form.reportedValue(name), form.desc(name)->secret});
    return plan;
}

// For example, a secret "1234" shows as "(hidden)" unless showSecrets is set; a value that is not
// secret is always shown as it is.
QString Shown(const QString &value, bool secret, bool showSecrets)
{
    return secret && !showSecrets ? QString::fromLatin1(kHidden) : value;
}

// The usage error is written here, so callers only return CliUsageError when the optional is
// empty.
std::optional<SettingsFileContent> SettingsFile(CliContext &ctx, const QString &path)
{
    QString reason;
    std::optional<SettingsFileContent> file = ReadSettingsFile(path, &reason);
    if (!file)
        CliUsageFailure(ctx.err, ctx.command, reason);
    return file;
}

// ---- diff ----

// One side of a diff: a printer as read, or a file as written.
struct Side {
    QJsonObject json; // {"target": ...} or {"file": path}
    std::optional<CliPrinterTarget> printer;
    std::optional<SettingsFileContent> file;
    // The path is kept alongside the file so that messages and refusals can name it.
    QString path;
};

struct Difference {
    QString field;
    QJsonValue left, right; // null: not reported
    bool secret = false;
};

// Two printers: every setting of their (same) form, as each reported it.
int DiffPrinters(CliContext &ctx, const Side &left, const Side &right, std::vector<Difference> &differences)
{
    // Each printer is read into its own form; the status goes through Finish so that library
    // failures from the read count toward it.
    const auto read = [&ctx](const CliPrinterTarget &target, std::unique_ptr<ParamForm> &form) {
        TakeLibraryFailures();
        PrinterForm printer = FormOf(ctx, target.printer, true);
        form = std::move(printer.form);
        return Finish(printer.status);
    };
    std::unique_ptr<ParamForm> a, b;
    // A failure reading the left printer stops before the right one is read.
    if (const int status = read(*left.printer, a); status != CliOk)
        return status;
    if (const int status = read(*right.printer, b); status != CliOk)
        return status;
    // Forms of different classes have unrelated fields, so comparing them is refused as a usage
    // error.
    if (a->className() != b->className())
        return CliUsageFailure(ctx.err, ctx.command,
                               QStringLiteral("the printers use different windows (%1, %2): their fields cannot be compared")
                                   .arg(a->className(), b->className()));
    bool unknown = false;
    for (const FieldDesc &field : a->fields()) {
        // Only fields that count as settings are compared.
        if (!a->isSetting(field.name))
            continue;
        // A field whose state is unknown on a printer yields a null JSON value.
        const auto value = [&field](const ParamForm &form) {
            return form.state(field.name).known() ? QJsonValue(form.reportedValue(field.name)) : QJsonValue();
        };
        // Unknown values mark the run as failed even when both sides are null; equal nulls give no
        // row but still fail the diff.
        unknown = unknown || value(*a).isNull() || value(*b).isNull();
        if (value(*a) != value(*b))
            differences.push_back({field.name, value(*a), value(*b), field.secret});
    }
    // The failure is not a usage error, so Diff still prints the differences it found.
    return unknown ? CliFailure(ctx, CliIoFailed, QStringLiteral("some settings were not read"),
                                QStringLiteral("they are shown as null"))
                   : int(CliOk);
}

// A printer (left) and a file (right): what applying the file would change, the file's
// fields and what its rules change with them.
int DiffPrinterFile(CliContext &ctx, const Side &printerSide, const Side &fileSide, std::vector<Difference> &differences)
{
    TakeLibraryFailures();
    PrinterForm printer = FormOf(ctx, printerSide.printer->printer, true);
    if (printer.status != CliOk)
        return Finish(printer.status);
    const Plan plan = PlanSettings(*printer.form, *fileSide.file, fileSide.path);
    // Finish is called after planning, so a library failure during the read or the planning
    // surfaces here; it is checked only after the rows are added.
    const int status = Finish(CliOk);
    // A file that does not fit the form is a usage error, and then no rows are printed.
    if (plan.refusal)
        return CliUsageFailure(ctx.err, ctx.command, *plan.refusal);
    for (const Change &change : plan.changes)
        differences.push_back({change.field, change.before, change.after, change.secret});
    for (const QString &name : plan.notRead)
        differences.push_back({name, QJsonValue(), fileSide.file->value(name), printer.form->desc(name)->secret});
    if (status != CliOk)
        return status;
    return plan.notRead.isEmpty() ? int(CliOk)
                                  : CliFailure(ctx, CliIoFailed, QStringLiteral("not read"),
                                               plan.notRead.join(QStringLiteral(", ")) + QStringLiteral(" (shown as null)"));
}

// Two files: the fields both name, as written (a file may hold a subset of the fields).
int DiffFiles(CliContext &ctx, const Side &left, const Side &right, std::vector<Difference> &differences)
{
    // The check is skipped when either file names no window. For left {a=1, b=2} and right {b=3,
    // c=4}, only b is compared and gives one row; fields in only one file are ignored. Files carry
    // no descriptions, so no value is masked.
    if (!left.file->form.isEmpty() && !right.file->form.isEmpty() && left.file->form != right.file->form)
        return CliUsageFailure(ctx.err, ctx.command,
                               QStringLiteral("the files were made for different windows (%1, %2)")
                                   .arg(left.file->form, right.file->form));
    for (const auto &[name, value] : left.file->values)
        if (right.file->has(name) && right.file->value(name) != value)
            differences.push_back({name, value, right.file->value(name), false});
    return CliOk;
}

CliAction Diff(CLI::App &command)
{
    struct Args {
        std::vector<std::string> files;
        bool json = false, showSecrets = false;
    };
    auto args = std::make_shared<Args>();
    // Zero, one or two files may be given; together with the printers they must make exactly two
    // sides.
    command.add_option("FILE", args->files, "a settings file (of export, or show's lines); the printers come first")
        ->expected(0, 2);
    command.add_flag("--json", args->json, "the differences as JSON (docs/json.md)");
    command.add_flag("--show-secrets", args->showSecrets, "print PINs and passwords that differ instead of (hidden)");
    return [args](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        std::vector<Side> sides;
        // Printers come from --printer or --port; the empty text means no --targets list.
        if (ctx.options.printer || !ctx.options.port.isEmpty()) {
            const std::optional<std::vector<CliPrinterTarget>> printers = CommandTargets(ctx, {});
            if (!printers)
                return CliUsageError;
            for (const CliPrinterTarget &printer : *printers)
                sides.push_back({QJsonObject{{"target", JsonTarget(printer.row, printer.printer.descriptor,
                                                                   printer.printer.model)}},
                                 printer, std::nullopt, {}});
        }
        for (const std::string &file : args->files) {
            const QString path = ArgText(file);
            std::optional<SettingsFileContent> content = SettingsFile(ctx, path);
            if (!content)
                return CliUsageError;
            sides.push_back({QJsonObject{{"file", path}}, std::nullopt, std::move(content), path});
        }
        // Printers are pushed first, so a file is never the left side next to a printer, and the
        // last branch below handles only two files.
        if (sides.size() != 2)
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("compares two: printers (--printer N, --port DESC --model M) or FILEs"));
        const Side &left = sides[0], &right = sides[1];
        if (left.printer)
            ctx.port = left.printer->printer.descriptor;
        std::vector<Difference> differences;
        const int status = left.printer && right.printer ? DiffPrinters(ctx, left, right, differences)
                           : left.printer                ? DiffPrinterFile(ctx, left, right, differences)
                                                         : DiffFiles(ctx, left, right, differences);
        // A usage error has already been reported and prints nothing more; other failures still
        // print the differences before returning their status.
        if (status == CliUsageError)
            return status;
        // Nulls stay null, meaning not reported; strings are masked when secret.
        const auto shown = [&](const QJsonValue &value, bool secret) {
            return value.isNull() ? value : QJsonValue(Shown(value.toString(), secret, args->showSecrets));
        };
        if (args->json) {
            QJsonArray rows;
            for (const Difference &d : differences)
                rows.append(QJsonObject{{"field", d.field}, {"left", shown(d.left, d.secret)}, {"right", shown(d.right, d.secret)}});
            // "same" is true when there are no rows, which can happen even when unread fields make
            // the exit code a failure.
            QJsonObject result{{"left", left.json}, {"right", right.json}, {"same", differences.empty()}, {"differences", rows}};
            AddJsonError(result, ctx);
            PrintJson(ctx.out, result);
        } else {
            const auto text = [&](const QJsonValue &value, bool secret) {
                return value.isNull() ? QStringLiteral("(not read)") : shown(value, secret).toString();
            };
            for (const Difference &d : differences)
                ctx.out << d.field << '\t' << text(d.left, d.secret) << '\t' << text(d.right, d.secret) << Qt::endl;
        }
        if (status != CliOk)
            return status;
        // Any difference gives CliDiffers, so a script can tell "differs" from "same".
        return differences.empty() ? int(CliOk) : int(CliDiffers);
    };
}

// ---- apply ----

struct ApplyArgs {
    std::string file, targets;
    bool check = false, diff = false, json = false, showSecrets = false;
    // 8 printers run at once by default; Apply limits the option to 1..256.
    int concurrency = 8;
    // 100 never stops the fleet early: failed*100 can never exceed 100 times the number of
    // printers.
    int maxFailPercent = 100;
};

// One printer's outcome, shaped as automation tools expect a task's result.
struct Outcome {
    QJsonObject target;
    bool changed = false;
    // The exit code of this printer's run; anything but CliOk counts as failed.
    int rc = CliOk;
    QString msg;
    std::vector<Change> changes;

    QJsonObject json(bool showSecrets) const
    {
        QJsonObject diff;
        for (const Change &c : changes)
            diff.insert(c.field, QJsonObject{{"before", Shown(c.before, c.secret, showSecrets)},
                                             {"after", Shown(c.after, c.secret, showSecrets)}});
        // "failed" is derived from rc, so the two cannot disagree.
        return QJsonObject{{"target", target}, {"changed", changed}, {"failed", rc != CliOk},
                           {"msg", msg},       {"rc", rc},           {"diff", diff}};
    }
    static Outcome fromJson(const QJsonObject &object)
    {
        // A missing rc reads as CliIoFailed. Changes get secret=false because the child has
        // already masked before and after according to the --show-secrets it was given.
        Outcome outcome{object["target"].toObject(), object["changed"].toBool(), object["rc"].toInt(CliIoFailed),
                        object["msg"].toString(), {}};
        const QJsonObject diff = object["diff"].toObject();
        for (auto it = diff.begin(); it != diff.end(); ++it)
            outcome.changes.push_back({it.key(), it->toObject()["before"].toString(), it->toObject()["after"].toString(),
                                       false});
        return outcome;
    }
};

// Reads the printer, works out what differs and writes only that (nothing with --check, or
// when nothing differs). Fields the printer did not report are left alone, and the printer
// counts as failed.
Outcome ApplyToPrinter(CliContext &ctx, const CliPrinterTarget &target, const SettingsFileContent &file,
                       const ApplyArgs &args)
{
    // The outcome starts unchanged and successful, and the steps below only downgrade it.
    Outcome outcome{JsonTarget(target.row, target.printer.descriptor, target.printer.model), false, CliOk, {}, {}};
    // The lambda stores rc and takes the message from the failure recorded on ctx, or "failed"
    // when none was recorded, then returns a copy of the outcome.
    const auto failed = [&](int rc) {
        outcome.rc = rc;
        outcome.msg = ctx.failure ? ctx.failure->message : QStringLiteral("failed");
        return outcome;
    };
    TakeLibraryFailures();
    PrinterForm printer = FormOf(ctx, target.printer, true);
    if (printer.status != CliOk)
        return failed(Finish(printer.status));
    ParamForm &form = *printer.form;
    // A form that cannot be written means the read did not complete, so nothing is sent.
    if (!form.writable()) {
        CliFailure(ctx, CliIoFailed, QStringLiteral("the settings could not be read"), QStringLiteral("nothing was sent"));
        return failed(Finish(CliIoFailed));
    }
    const Plan plan = PlanSettings(form, file, ArgText(args.file));
    if (plan.refusal) {
        CliFailure(ctx, CliUsageError, *plan.refusal, QStringLiteral("nothing was sent"));
        return failed(Finish(CliUsageError));
    }
    outcome.changes = plan.changes;
    if (!args.check && !plan.changes.empty()) {
        // Only the fields that changed are written, not the whole form.
        form.setWriteOnlyChanged(true);
        if (!form.write()) {
            CliFailure(ctx, CliIoFailed, QStringLiteral("the settings were not saved"),
                       QStringLiteral("the printer did not take them"));
            return failed(Finish(CliIoFailed));
        }
        outcome.changed = true;
    }
    // A library failure or any failure recorded on ctx after the write still fails the printer,
    // even though the write went through.
    if (const int status = Finish(CliOk); status != CliOk || ctx.failure)
        return failed(status != CliOk ? status : int(CliIoFailed));
    // This runs after the write, so for a file with ten fields of which two were not reported, the
    // other eight are written, changed stays true, and the printer still counts as failed.
    if (!plan.notRead.isEmpty()) {
        CliFailure(ctx, CliIoFailed, QStringLiteral("not read"),
                   plan.notRead.join(QStringLiteral(", ")) + QStringLiteral(" (left as the printer keeps them)"));
        return failed(CliIoFailed);
    }
    outcome.msg = plan.changes.empty() ? QStringLiteral("unchanged")
                  : args.check         ? QStringLiteral("would change")
                                       : QStringLiteral("changed");
    return outcome;
}

// A printer's outcome on out: its JSON line, or a line of text (a failure of the only printer
// is said on err alone).
void PrintOutcome(CliContext &ctx, const Outcome &outcome, const ApplyArgs &args, bool fleet)
{
    // Every printer, failed or not, gets one JSON line; the fleet parent reads exactly this line
    // from the child.
    if (args.json) {
        PrintJsonLine(ctx.out, outcome.json(args.showSecrets));
        return;
    }
    // For a single printer, the failure was already said on err, so out stays empty.
    if (!fleet && outcome.rc != CliOk)
        return;
    const QJsonObject target = outcome.target;
    const QString row = target["row"].isNull() ? QString() : QStringLiteral("printer %1 ").arg(target["row"].toInt());
    ctx.out << row << target["descriptor"].toString() << " (" << target["model"].toString() << "): ";
    QStringList fields;
    for (const Change &change : outcome.changes)
        fields << change.field;
    if (outcome.rc != CliOk)
        ctx.out << "failed (exit " << outcome.rc << ')';
    else
        ctx.out << outcome.msg;
    if (!fields.isEmpty())
        ctx.out << ": " << fields.join(QStringLiteral(", "));
    ctx.out << Qt::endl;
    // With --diff, each change follows on an indented line, with secrets masked unless
    // --show-secrets is given.
    if (args.diff)
        for (const Change &change : outcome.changes)
            ctx.out << "  " << change.field << ": " << Shown(change.before, change.secret, args.showSecrets) << " -> "
                    << Shown(change.after, change.secret, args.showSecrets) << Qt::endl;
}

// The options a run of trel for one printer of the fleet gets: its printer as the parent was
// given it, and the parent's choices.
QStringList ChildArguments(const CliContext &ctx, const CliPrinterTarget &target, const ApplyArgs &args)
{
    // The child always runs with --json so that the parent can read its whole stdout as one
    // object. A target from the printer list passes the row and the list's path, so the child
    // resolves the same printer.
    QStringList arguments{"params", "apply", ArgText(args.file), "--json"};
    if (target.row)
        arguments << "--printer" << QString::number(*target.row) << "--printer-list"
                  << PrinterListPathOf(ctx);
    else
        arguments << "--port" << target.printer.descriptor << "--model" << target.printer.model;
    if (args.check)
        arguments << "--check";
    if (args.showSecrets)
        arguments << "--show-secrets";
    if (ctx.options.strictTiming)
        arguments << "--strict-timing";
    if (!ctx.options.langId.isEmpty())
        arguments << "--lang" << ctx.options.langId;
    return arguments;
}

// The fleet: each printer in a run of trel of its own (the port layer is one per process), at
// most `concurrency` at once and never two on one serial, parallel or USB device; no new
// printer is started once more than maxFailPercent of the printers failed.
int ApplyToFleet(CliContext &ctx, const std::vector<CliPrinterTarget> &targets, const ApplyArgs &args)
{
    // Indices wait in the order of the targets; a printer whose device is busy is passed over but
    // keeps its place.
    std::deque<std::size_t> waiting;
    for (std::size_t i = 0; i < targets.size(); ++i)
        waiting.push_back(i);
    // The devices that running children hold exclusively; an empty device means the printer needs
    // no exclusive device.
    std::set<QString> busyDevices;
    int running = 0, changed = 0, failed = 0;
    QEventLoop loop;
    // With 10 printers and a limit of 20 %, this turns true at 3 failures (300 > 200), and no
    // further printer is started.
    const auto tooManyFailed = [&] { return failed * 100 > args.maxFailPercent * int(targets.size()); };
    std::function<void()> startMore = [&] {
        // No iterator is held across a start: a run that fails to start finishes at once,
        // and its finishing starts the next printers itself.
        while (running < args.concurrency && !tooManyFailed()) {
            // The first waiting printer whose device is free is picked, so one busy device does
            // not hold up printers on other devices.
            const auto next = std::find_if(waiting.begin(), waiting.end(), [&](std::size_t index) {
                const QString device = ExclusiveDevice(targets[index].printer.descriptor);
                return device.isEmpty() || !busyDevices.count(device);
            });
            // Every remaining printer waits on a busy device; a finishing child calls startMore
            // again.
            if (next == waiting.end())
                return;
            const CliPrinterTarget &target = targets[*next];
            waiting.erase(next);
            const QString device = ExclusiveDevice(target.printer.descriptor);
            if (!device.isEmpty())
                busyDevices.insert(device);
            // The child is parented to the loop, so it is deleted with the loop if deleteLater has
            // not run by then.
            auto *child = new QProcess(&loop);
            // The child's stderr is passed on as it arrives, so its errors show up while it is
            // still running.
            QObject::connect(child, &QProcess::readyReadStandardError, [child, &ctx] {
                WriteBytes(ctx.err, child->readAllStandardError());
            });
            // The target and device are captured by value because the loop moves on to other
            // printers. Output that is empty or is not a JSON object gives a failed outcome
            // carrying noResult.
            const auto finished = [&, child, target, device](const QString &noResult) {
                WriteBytes(ctx.err, child->readAllStandardError());
                const QJsonObject result = QJsonDocument::fromJson(child->readAllStandardOutput()).object();
                const Outcome outcome =
                    result.isEmpty() ? Outcome{JsonTarget(target.row, target.printer.descriptor, target.printer.model),
                                               false, CliIoFailed, noResult, {}}
                                     : Outcome::fromJson(result);
                PrintOutcome(ctx, outcome, args, true);
                changed += outcome.changed ? 1 : 0;
                failed += outcome.rc != CliOk ? 1 : 0;
                // Erasing an empty device does nothing, since empty devices are never inserted.
                busyDevices.erase(device);
                --running;
                child->deleteLater();
                // More printers are started before the quit check, so the loop ends only when no
                // child is left running.
                startMore();
                if (running == 0)
                    loop.quit();
            };
            // The exit code appears only in the message; the result itself comes from the child's
            // stdout.
            QObject::connect(child, &QProcess::finished, [finished](int exitCode, QProcess::ExitStatus) {
                finished(QStringLiteral("the run for this printer gave no result (exit %1)").arg(exitCode));
            });
            // Only FailedToStart is handled here, because after a start failure Qt does not emit
            // finished, while for a crash it does.
            QObject::connect(child, &QProcess::errorOccurred, [finished, child](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    finished(QStringLiteral("trel could not be started for this printer: ") + child->errorString());
            });
            // running is counted before start, so the decrement in finished stays balanced even
            // when the start fails at once.
            ++running;
            child->start(QCoreApplication::applicationFilePath(), ChildArguments(ctx, target, args));
        }
    };
    startMore();
    // The loop runs only if a child was started; it quits once the last child has finished.
    if (running > 0)
        loop.exec();
    // Printers still waiting here were never started, because too many had failed.
    const int skipped = int(waiting.size());
    // With 10 printers, 3 changed and 1 failed, the summary reads "10 printers: 3 changed, 6
    // unchanged, 1 failed".
    QString summary = QStringLiteral("%1 printers: %2%3%4 unchanged, %5 failed")
                          .arg(targets.size())
                          .arg(changed)
                          .arg(args.check ? QStringLiteral(" would change, ") : QStringLiteral(" changed, "))
                          .arg(int(targets.size()) - changed - failed - skipped)
                          .arg(failed);
    if (skipped > 0)
        summary += QStringLiteral(", %1 not started (more than %2 % failed)").arg(skipped).arg(args.maxFailPercent);
    // Any failure or skipped printer makes the summary an error with CliIoFailed; otherwise it is
    // written to err as a plain line.
    if (failed + skipped > 0)
        return CliFailureAbout(ctx, {}, CliIoFailed, summary);
    ctx.err << "trel " << ctx.command << ": " << summary << Qt::endl;
    return CliOk;
}

CliAction Apply(CLI::App &command)
{
    auto args = std::make_shared<ApplyArgs>();
    command.add_option("FILE", args->file, "a settings file: export's, show's lines, or a subset of the fields")->required();
    command.add_option("--targets", args->targets, "the printers: JSON Lines, CSV (descriptor,model) or printer-list rows");
    command.add_flag("--check", args->check, "read and compare only: nothing is written");
    command.add_flag("--diff", args->diff, "print each change as field: before -> after");
    command.add_flag("--json", args->json, "one JSON object per printer per line (docs/json.md)");
    command.add_flag("--show-secrets", args->showSecrets, "print PINs and passwords in the changes instead of (hidden)");
    command.add_option("--concurrency", args->concurrency, "printers at once (default 8)")->transform(CliNumber(1, 256));
    command.add_option("--max-fail-percent", args->maxFailPercent,
                       "start no more printers once more than P % of them failed (default 100)")
        ->transform(CliNumber(0, 100));
    return [args](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        // The file is read before the targets are resolved, so a bad file ends the run before any
        // printer is resolved.
        const std::optional<SettingsFileContent> file = SettingsFile(ctx, ArgText(args->file));
        if (!file)
            return CliUsageError;
        const std::optional<std::vector<CliPrinterTarget>> targets = CommandTargets(ctx, ArgText(args->targets));
        if (!targets)
            return CliUsageError;
        // Several printers each run in a child process of their own; a single printer is applied
        // here in this process.
        if (targets->size() > 1)
            return ApplyToFleet(ctx, *targets, *args);
        ctx.port = targets->front().printer.descriptor;
        const Outcome outcome = ApplyToPrinter(ctx, targets->front(), *file, *args);
        // The single printer's text is printed here; its rc becomes the exit code.
        PrintOutcome(ctx, outcome, *args, false);
        return outcome.rc;
    };
}

// These commands resolve their printers themselves through CommandTargets, so they register with
// CliTarget::None.
const CliRegistration diff{{{"params", "diff"},
                            "what differs between a printer and a settings file, two printers or two files",
                            CliTarget::None,
                            Diff,
                            {"trel --printer 3 params diff site.ini",
                             "trel --printer 3 --printer 4 params diff --json"}}};
const CliRegistration apply{{{"params", "apply"},
                             "make a settings file true on printers, writing only what differs",
                             CliTarget::None,
                             Apply,
                             {"trel --printer 0-49 params apply site.ini --diff",
                              "trel params apply site.ini --targets fleet.jsonl --check --json --concurrency 16"}}};

} // namespace
