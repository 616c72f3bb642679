// trel params: the parameter window the dispatch would open for a printer, without the
// window. The same field descriptions and the same read and write sequences as the window
// (src/params), so both send the same bytes.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliParamForm.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/PortPrinterLibrary.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/BlockForm.h"
#include "params/FieldListing.h"
#include "params/ParamForms.h"
#include "params/SettingsFile.h"
#include <QJsonArray>

namespace {

const CliSubject subject{QStringLiteral("params"),
                         QStringLiteral("a printer's parameter window: list, show, set, export, import, diff, apply")};

// One printer of set or import: read, change, write. A value that was not read is never
// written; a printer whose form refuses to write after its read (none of the reads answered,
// a failed read that turns the window's set button off) gets nothing.
int ChangePrinter(CliContext &ctx, const PrinterRow &row,
                  const std::function<std::optional<QString>(ParamForm &)> &change)
{
    TakeLibraryFailures();
    PrinterForm printer = FormOf(ctx, row, true);
    if (printer.status != CliOk)
        return Finish(printer.status);
    ParamForm &form = *printer.form;
    // Checked before the change runs, so edits are never applied to a form that cannot be written
    // back.
    if (!form.writable()) {
        CliFailureAbout(ctx, row.descriptor, CliIoFailed, QStringLiteral("the settings could not be read"),
                        QStringLiteral("nothing was sent"));
        return Finish(CliIoFailed);
    }
    // The change returns a refusal text, or nullopt to go on. Any text stops this printer before
    // write() with CliUsageError.
    if (const auto refusal = change(form)) {
        CliFailureAbout(ctx, row.descriptor, CliUsageError, *refusal, QStringLiteral("nothing was sent"));
        return Finish(CliUsageError);
    }
    if (!form.write()) {
        CliFailureAbout(ctx, row.descriptor, CliIoFailed, QStringLiteral("the settings were not saved"),
                        QStringLiteral("the printer did not take them"));
        return Finish(CliIoFailed);
    }
    // Finish runs before ReportNotRead, and its code wins. A failing Finish is returned as is;
    // after CliOk the not-read report decides, so unread fields can still make a saved printer
    // exit non-zero.
    const int status = Finish(CliOk);
    const int read = ReportNotRead(ctx, row, form, QStringLiteral("left as the printer keeps them"));
    return status != CliOk ? status : read;
}

// Runs a change on each printer. One printer: "saved" on out, the same for every form, or its
// exit code (the reason is on err). Several: one line each on out, "saved" or the exit code it
// failed with, and 1 when any failed.
int EachPrinter(CliContext &ctx, const std::function<int(const PrinterRow &)> &action)
{
    // With one printer the action's own exit code is returned unchanged, and only a success is
    // printed here.
    if (ctx.printers.size() == 1) {
        const PrinterRow &row = ctx.printers.front().second;
        const int status = action(row);
        if (status == CliOk)
            ctx.out << row.descriptor << " (" << row.model << "): saved" << Qt::endl;
        return status;
    }
    bool anyFailed = false;
    // Every printer is tried even after one fails. Each line carries its label and that printer's
    // own code, but the overall result is CliIoFailed whatever the codes were; a printer refused
    // with CliUsageError still makes the whole run CliIoFailed.
    for (const auto &[label, row] : ctx.printers) {
        const int status = action(row);
        anyFailed = anyFailed || status != CliOk;
        ctx.out << label << " (" << row.model << ", " << row.descriptor << "): "
                << (status == CliOk ? QStringLiteral("saved") : QStringLiteral("failed (exit %1)").arg(status)) << Qt::endl;
    }
    return anyFailed ? CliIoFailed : CliOk;
}

// `params list --json`: the form and one object per field.
QJsonObject FieldsJson(const ParamForm &form, bool withModel, const QJsonValue &target)
{
    QJsonArray fields;
    for (const FieldDesc &field : form.fields()) {
        // ShownText's answer becomes "shown": "yes" and "always" give true, "no" gives false, and
        // any other text gives null.
        const QString shown = ShownText(form, field, withModel);
        fields.append(QJsonObject{
            {"name", field.name},
            {"control", field.objectName},
            {"caption", JsonText(field.captionKey.isEmpty() ? QString() : LangText(field.captionKey))},
            {"location", FieldLocationText(field)},
            {"values", FieldValues(form, field)},
            {"setting", form.isSetting(field.name)},
            {"secret", field.secret},
            {"shown", shown == QLatin1String("yes") || shown == QLatin1String("always")
                          ? QJsonValue(true)
                          : shown == QLatin1String("no") ? QJsonValue(false) : QJsonValue(QJsonValue::Null)},
        });
    }
    return QJsonObject{{"target", target}, {"form", form.className()}, {"fields", fields}};
}

CliAction List(CLI::App &command)
{
    // CLI11 writes the parsed values into these shared objects, and the lambda below reads them
    // when the command runs.
    auto formClass = std::make_shared<std::string>();
    auto markdown = std::make_shared<bool>(false);
    command.add_option("--form", *formClass, "a window class (T_frmParaSet_Oak) instead of a printer")
        ->check(CLI::IsMember([] {
            std::vector<std::string> classes;
            for (const QString &name : DescribedFormClasses())
                classes.push_back(name.toStdString());
            return classes;
        }()));
    CLI::Option *markdownFlag = command.add_flag("--markdown", *markdown, "a Markdown table (docs/params.md)");
    auto json = std::make_shared<bool>(false);
    // --json and --markdown cannot be combined; --markdown only changes the non-JSON listing
    // style.
    command.add_flag("--json", *json, "the fields as JSON (docs/json.md)")->excludes(markdownFlag);
    return [formClass, markdown, json](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const ListingStyle style = *markdown ? ListingStyle::Markdown : ListingStyle::Lines;
        const auto print = [&](const ParamForm &form, bool withModel, const QJsonValue &target) {
            if (*json)
                PrintJson(ctx.out, FieldsJson(form, withModel, target));
            else
                ctx.out << ListFields(form, style, withModel);
        };
        // A window class lists its fields with an empty printer context, with no model column and
        // a null JSON target. The name has already passed the IsMember check against
        // DescribedFormClasses.
        if (!formClass->empty()) {
            const std::unique_ptr<ParamForm> form =
                CreateParamForm(QString::fromStdString(*formClass), FormContext::ForPrinter({}, {}));
            form->prepare();
            print(*form, false, QJsonValue::Null);
            return CliOk;
        }
        // Without --form, a printer has to be named by --printer or --port.
        if (ctx.options.port.isEmpty() && !ctx.options.printer)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --form CLASS, --printer N, or --port DESC with --model M"));
        const std::optional<PrinterRow> row = ChosenPrinter(ctx);
        // A missing printer exits CliUsageError with no message printed here.
        if (!row)
            return CliUsageError;
        // The chosen printer goes into ctx before FormOf and JsonTarget, which both take ctx.
        ctx.port = row->descriptor;
        ctx.printer = *row;
        PrinterForm printer = FormOf(ctx, *row, false);
        if (printer.status == CliOk)
            print(*printer.form, true, JsonTarget(ctx));
        return printer.status;
    };
}

// The block as read, 16 bytes a line, each line headed by its first offset and marked as a
// comment of a settings file. The bytes of a secret field (the Bluetooth PIN) show as "**",
// as the PIN is never printed.
QString BlockLines(const BlockForm &form)
{
    // Marks each byte of every secret field that has a place in the block. A 4-byte PIN at offset
    // 20 marks bytes 20 to 23, which print as ** on the line headed "; 016:".
    std::vector<bool> secret(form.block().size(), false);
    for (const FieldDesc &field : form.fields())
        for (int i = 0; field.secret && field.at.offset >= 0 && i < field.at.width; ++i)
            secret[std::size_t(field.at.offset + i)] = true;
    QString lines;
    for (std::size_t at = 0; at < form.block().size(); ++at) {
        if (at % 16 == 0)
            lines += QStringLiteral("; %1:").arg(at, 3, 10, QLatin1Char('0'));
        lines += QLatin1Char(' ') + (secret[at] ? QStringLiteral("**")
                                                : QStringLiteral("%1").arg(form.block()[at], 2, 16, QLatin1Char('0')).toUpper());
        // A line ends only after its sixteenth byte, so a 20-byte block ends with a four-byte line
        // and no newline.
        if (at % 16 == 15)
            lines += QLatin1Char('\n');
    }
    return lines;
}

// What show prints of a setting that has no value to print (nothing when it has one): show's
// lines are NAME=VALUE, which set and import take as they stand, so anything else is a comment.
std::optional<QString> ShownComment(const ParamForm &form, const FieldDesc &field, bool secrets)
{
    const FieldState &value = form.state(field.name);
    // Checked before secrecy, so an unread secret reads "not read", not "hidden".
    if (!value.known())
        return QStringLiteral("not read");
    if (field.secret && !secrets)
        return QStringLiteral("hidden (--show-secrets prints it)");
    return std::nullopt;
}

// One setting as a line of show: NAME=VALUE, and a comment line after a value kept as stored
// (the window cannot show it; set and import take it back unchanged).
QString ShownLines(const ParamForm &form, const FieldDesc &field, bool secrets)
{
    // A setting without a printable value becomes a single comment line, so set and import skip
    // it.
    if (const std::optional<QString> comment = ShownComment(form, field, secrets))
        return QStringLiteral("; %1: %2\n").arg(field.name, *comment);
    QString lines = QStringLiteral("%1=%2\n").arg(field.name, form.reportedValue(field.name));
    // The value line stays first, so the comment does not change what set and import read.
    if (form.state(field.name).keepsStored())
        lines += QStringLiteral("; %1: as stored; the window cannot show this value\n").arg(field.name);
    return lines;
}

// `params show --json`: the settings by name, a value not read null, a hidden secret absent.
QJsonObject SettingsJson(const CliContext &ctx, const ParamForm &form, bool secrets)
{
    QJsonObject settings;
    QJsonArray notRead, keptAsStored;
    for (const FieldDesc &field : form.fields()) {
        // Only settings are reported; other fields of the form are skipped.
        if (!form.isSetting(field.name))
            continue;
        const FieldState &value = form.state(field.name);
        // An unread setting is null and listed in not_read. A hidden secret is left out of
        // settings, not_read and kept_as_stored alike.
        if (!value.known()) {
            settings.insert(field.name, QJsonValue::Null);
            notRead.append(field.name);
        } else if (!field.secret || secrets) {
            settings.insert(field.name, form.reportedValue(field.name));
            // kept_as_stored lists only values that were printed.
            if (value.keepsStored())
                keptAsStored.append(field.name);
        }
    }
    return QJsonObject{{"target", JsonTarget(ctx)},  {"form", form.className()}, {"settings", settings},
                       {"not_read", notRead},        {"kept_as_stored", keptAsStored}};
}

CliAction Show(CLI::App &command)
{
    auto raw = std::make_shared<bool>(false);
    auto secrets = std::make_shared<bool>(false);
    auto json = std::make_shared<bool>(false);
    CLI::Option *rawFlag =
        command.add_flag("--raw", *raw, "also the parameter block as read, 16 bytes a line (block forms)");
    command.add_flag("--show-secrets", *secrets, "print PINs and passwords instead of hiding them");
    command.add_flag("--json", *json, "the settings as JSON (docs/json.md)")->excludes(rawFlag);
    return [raw, secrets, json](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        TakeLibraryFailures();
        PrinterForm printer = FormOf(ctx, ctx.printer, true);
        if (printer.status != CliOk) {
            const int status = Finish(printer.status);
            // With --json a failed read still prints one object, with the target and the error
            // from AddJsonError, so the output stays JSON.
            if (*json) {
                QJsonObject failed{{"target", JsonTarget(ctx)}};
                AddJsonError(failed, ctx);
                PrintJson(ctx.out, failed);
            }
            return status;
        }
        const ParamForm &form = *printer.form;
        // Text lines are printed before Finish and the not-read report. The JSON object is built
        // only after both.
        if (!*json) {
            for (const FieldDesc &field : form.fields())
                if (form.isSetting(field.name))
                    ctx.out << ShownLines(form, field, *secrets);
            // --raw prints nothing for a form that is not a BlockForm.
            if (const auto *block = dynamic_cast<const BlockForm *>(&form); *raw && block)
                ctx.out << BlockLines(*block);
        }
        const int status = Finish(CliOk);
        const int read = ReportNotRead(ctx, ctx.printer, form, QStringLiteral("shown as not read"));
        if (*json) {
            QJsonObject shown = SettingsJson(ctx, form, *secrets);
            AddJsonError(shown, ctx);
            PrintJson(ctx.out, shown);
        }
        return status != CliOk ? status : read;
    };
}

CliAction Set(CLI::App &command)
{
    auto assignments = std::make_shared<std::vector<std::string>>();
    command.add_option("NAME=VALUE", *assignments, "settings by the names of 'trel params show'; a list by its caption or #INDEX")
        ->required();
    return [assignments](CliContext &ctx) {
        std::vector<Edit> edits;
        // Every assignment is parsed before any printer is opened, so one malformed argument sends
        // nothing to any printer.
        for (const std::string &assignment : *assignments) {
            const QString text = ArgText(assignment);
            const int equals = text.indexOf(QLatin1Char('='));
            // -1 means there is no '='. 0 means the name is empty, as in "=12".
            if (equals <= 0)
                return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("\"%1\" is not NAME=VALUE").arg(text));
            // Split at the first '=', so a value may itself contain '='. Only the name is trimmed:
            // "density = 12" gives "density" and " 12".
            edits.emplace_back(text.left(equals).trimmed(), text.mid(equals + 1));
        }
        const ModelRun run(ToolType, OemCo);
        return EachPrinter(ctx, [&](const PrinterRow &row) {
            // The same edit list is applied to each printer's own form. A text returned by
            // ApplyEdits is that printer's refusal.
            return ChangePrinter(ctx, row, [&edits](ParamForm &form) { return ApplyEdits(form, edits); });
        });
    };
}

CliAction Export(CLI::App &command)
{
    auto file = std::make_shared<std::string>();
    auto secrets = std::make_shared<bool>(false);
    command.add_option("FILE", *file, "the settings file to write")->required();
    command.add_flag("--include-secrets", *secrets, "also write PINs and passwords (in the clear)");
    return [file, secrets](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        TakeLibraryFailures();
        PrinterForm printer = FormOf(ctx, ctx.printer, true);
        if (printer.status != CliOk)
            return Finish(printer.status);
        // ExportSettings returns a failure text, or nullopt once the file is written. The not-read
        // report follows only a written file.
        if (const auto failure = ExportSettings(*printer.form, ArgText(*file), *secrets)) {
            CliFailure(ctx, CliIoFailed, *failure);
            return Finish(CliIoFailed);
        }
        const int status = Finish(CliOk);
        const int read = ReportNotRead(ctx, ctx.printer, *printer.form, QStringLiteral("left out of the file"));
        return status != CliOk ? status : read;
    };
}

CliAction Import(CLI::App &command)
{
    auto file = std::make_shared<std::string>();
    // CLI::ExistingFile checks the path while parsing, before any printer is opened.
    command.add_option("FILE", *file, "a settings file of 'trel params export'")->required()->check(CLI::ExistingFile);
    return [file](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        const QString path = ArgText(*file);
        return EachPrinter(ctx, [&](const PrinterRow &row) {
            return ChangePrinter(ctx, row, [&path](ParamForm &form) {
                // A failure text from ImportSettings refuses the printer before ApplyEdits runs.
                if (auto failure = ImportSettings(form, path))
                    return failure;
                // The imported form then goes through ApplyEdits with an empty list, as set's
                // forms do with theirs, and a text it returns refuses the printer too.
                return ApplyEdits(form, {});
            });
        });
    };
}

// list takes CliTarget::None because it finds its own form, a class or a chosen printer.
const CliRegistration list{{{"params", "list"},
                            "the fields of the printer's parameter window",
                            CliTarget::None,
                            List,
                            {"trel --port NET,10.0.0.5 --model Oak300 params list",
                             "trel params list --form T_frmParaSet_Oak --json"}}};
// show and export take CliTarget::Printer and read ctx.printer.
const CliRegistration show{{{"params", "show"},
                            "read the printer as its parameter window does: NAME=VALUE lines",
                            CliTarget::Printer,
                            Show,
                            {"trel --printer 3 params show > site.ini",
                             "trel --port NET,10.0.0.5 --model Oak300 params show --json"}}};
// set and import take CliTarget::Printers, the list that EachPrinter walks.
const CliRegistration set{{{"params", "set"},
                           "change settings and write them as the set button does",
                           CliTarget::Printers,
                           Set,
                           {"trel --port NET,10.0.0.5 --model Oak300 params set density=12 speed=4",
                            "trel --printer 0-9 params set density=12"}}};
// The secrets flag decides whether PINs and passwords are written to the file, in the clear.
const CliRegistration exportFile{{{"params", "export"},
                                  "write the printer's settings to a file",
                                  CliTarget::Printer,
                                  Export,
                                  {"trel --printer 3 params export shop.ini"}}};
// The file is read and applied anew for each printer.
const CliRegistration importFile{{{"params", "import"},
                                  "write a settings file (of export, or show's lines) to one or more printers",
                                  CliTarget::Printers,
                                  Import,
                                  {"trel --printer 0-9 params import shop.ini"}}};

} // namespace
