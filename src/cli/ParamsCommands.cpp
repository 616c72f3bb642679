// trel params: the parameter window the dispatch would open for a printer, without the
// window. The same field descriptions and the same read and write sequences as the window
// (src/params), so both send the same bytes.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/ModelCommands.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/LangText.h"
#include "params/BlockForm.h"
#include "params/FieldListing.h"
#include "params/ParamForms.h"
#include "params/SettingsFile.h"

namespace {

const CliSubject subject{QStringLiteral("params"),
                         QStringLiteral("a printer's parameter window: list, show, set, export, import")};

using Edit = std::pair<QString, QString>; // NAME, VALUE

// The printer bound, its port opened and its command language found as the parameter
// button does, and the form of the window the dispatch chooses; nullptr with a message
// when the port did not open or the window has no described form.
struct PrinterForm {
    std::unique_ptr<ParamForm> form;
    int status = CliOk;
};

PrinterForm FormOf(CliContext &ctx, const PrinterRow &row, bool readIt)
{
    const SelectedModel model = BindPrinterRow(row);
    SelectedModelContext function;
    function.defName = model.defName;
    function.basName = model.basName;
    function.showProtocol = [&ctx](const QString &text) { ctx.err << "protocol: " << text << Qt::endl; };
    const QString windowClass = ChooseParameterWindow(model.defName, model.basName, DispatchLookups::Defaults()).windowClass;
    PrinterForm result;
    result.form = CreateParamForm(windowClass, FormContext::ForPrinter(model.defName, model.basName));
    if (!result.form) {
        ctx.err << model.defName << " uses " << windowClass << ", which trel does not describe yet" << Qt::endl;
        result.status = CliIoFailed;
        return result;
    }
    if (!readIt) {
        result.form->prepare();
        return result;
    }
    if (!RunFunctionPrologue(function)) {
        // An open failure is told by Finish; otherwise the prologue refused the printer (its
        // USB identity) and said why.
        result.status = CliIoFailed;
        return result;
    }
    result.form->open();
    if (!result.form->read())
        result.status = CliOpenFailed;
    return result;
}

// Ends the exchange as the parameter button's caller does, and turns what failed in the
// printer library meanwhile into the exit code.
int Finish(int status)
{
    Tspl_PortClose();
    const LibraryFailures failures = TakeLibraryFailures();
    if (failures.open != LibOk)
        return CliOpenFailed;
    if (status != CliOk)
        return status;
    return failures.write != LibOk ? CliIoFailed : CliOk;
}

// The edits applied as `set` takes them; the first refusal, or the form's own (a PIN of the
// wrong length), as a usage error before anything is written.
std::optional<QString> ApplyEdits(ParamForm &form, const std::vector<Edit> &edits)
{
    if (auto refusal = form.setAllFromUser(edits))
        return refusal;
    if (const QString refusal = form.refusalText(); !refusal.isEmpty())
        return refusal;
    return std::nullopt;
}

// The error line of a command about one printer.
QTextStream &Failure(CliContext &ctx, const PrinterRow &row)
{
    return ctx.err << "trel " << ctx.command << ": " << row.descriptor << ": ";
}

// A read that left settings unknown is a failure: they are named, and the caller exits 1.
int ReportNotRead(CliContext &ctx, const PrinterRow &row, const ParamForm &form, const QString &consequence)
{
    const QStringList names = form.notReadFields();
    if (names.isEmpty())
        return CliOk;
    Failure(ctx, row) << "not read: " << names.join(QStringLiteral(", ")) << " (" << consequence << ")" << Qt::endl;
    return CliIoFailed;
}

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
    if (!form.writable()) {
        Failure(ctx, row) << "the settings could not be read: nothing was sent" << Qt::endl;
        return Finish(CliIoFailed);
    }
    if (const auto refusal = change(form)) {
        ctx.err << *refusal << "; nothing was sent" << Qt::endl;
        return Finish(CliUsageError);
    }
    form.write();
    const int status = Finish(CliOk);
    const int read = ReportNotRead(ctx, row, form, QStringLiteral("left as the printer keeps them"));
    return status != CliOk ? status : read;
}

int EachPrinter(CliContext &ctx, const std::function<int(const PrinterRow &)> &action)
{
    if (ctx.printers.size() == 1)
        return action(ctx.printers.front().second);
    bool anyFailed = false;
    for (const auto &[label, row] : ctx.printers) {
        const int status = action(row);
        anyFailed = anyFailed || status != CliOk;
        ctx.out << label << " (" << row.model << ", " << row.descriptor << "): "
                << (status == CliOk ? QStringLiteral("OK") : QStringLiteral("failed (exit %1)").arg(status)) << Qt::endl;
    }
    return anyFailed ? CliIoFailed : CliOk;
}

CliAction List(CLI::App &command)
{
    auto formClass = std::make_shared<std::string>();
    auto markdown = std::make_shared<bool>(false);
    command.add_option("--form", *formClass, "a window class (T_frmParaSet_Oak) instead of a printer")
        ->check(CLI::IsMember([] {
            std::vector<std::string> classes;
            for (const QString &name : DescribedFormClasses())
                classes.push_back(name.toStdString());
            return classes;
        }()));
    command.add_flag("--markdown", *markdown, "a Markdown table (docs/params.md)");
    return [formClass, markdown](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const ListingStyle style = *markdown ? ListingStyle::Markdown : ListingStyle::Lines;
        if (!formClass->empty()) {
            const std::unique_ptr<ParamForm> form =
                CreateParamForm(QString::fromStdString(*formClass), FormContext::ForPrinter({}, {}));
            form->prepare();
            ctx.out << ListFields(*form, style, false);
            return CliOk;
        }
        const std::optional<PrinterRow> row = ChosenPrinter(ctx);
        if (!row)
            return CliUsageError;
        PrinterForm printer = FormOf(ctx, *row, false);
        if (printer.status == CliOk)
            ctx.out << ListFields(*printer.form, style, true);
        return printer.status;
    };
}

// The block as read, 16 bytes a line, each line headed by its first offset. The bytes of a
// secret field (the Bluetooth PIN) show as "**", as the PIN is never printed.
QString BlockLines(const BlockForm &form)
{
    std::vector<bool> secret(form.block().size(), false);
    for (const FieldDesc &field : form.fields())
        for (int i = 0; field.secret && field.at.offset >= 0 && i < field.at.width; ++i)
            secret[std::size_t(field.at.offset + i)] = true;
    QString lines;
    for (std::size_t at = 0; at < form.block().size(); ++at) {
        if (at % 16 == 0)
            lines += QStringLiteral("%1:").arg(at, 3, 10, QLatin1Char('0'));
        lines += QLatin1Char(' ') + (secret[at] ? QStringLiteral("**")
                                                : QStringLiteral("%1").arg(form.block()[at], 2, 16, QLatin1Char('0')).toUpper());
        if (at % 16 == 15)
            lines += QLatin1Char('\n');
    }
    return lines;
}

// A setting as show prints it: its value, a stored value the window cannot show with a note,
// or that it was not read.
QString ShownValue(const ParamForm &form, const FieldDesc &field, bool secrets)
{
    const FieldState &value = form.state(field.name);
    if (!value.known())
        return QStringLiteral("(not read)");
    if (field.secret && !secrets)
        return QStringLiteral("(hidden)");
    const QString reported = form.reportedValue(field.name);
    return value.keepsStored() ? reported + QStringLiteral("  (as stored; the window cannot show this value)") : reported;
}

CliAction Show(CLI::App &command)
{
    auto raw = std::make_shared<bool>(false);
    auto secrets = std::make_shared<bool>(false);
    command.add_flag("--raw", *raw, "also the parameter block as read, 16 bytes a line (block forms)");
    command.add_flag("--show-secrets", *secrets, "print PINs and passwords instead of (hidden)");
    return [raw, secrets](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        TakeLibraryFailures();
        PrinterForm printer = FormOf(ctx, ctx.printer, true);
        if (printer.status != CliOk)
            return Finish(printer.status);
        const ParamForm &form = *printer.form;
        for (const FieldDesc &field : form.fields())
            if (form.isSetting(field.name))
                ctx.out << field.name << " = " << ShownValue(form, field, *secrets) << Qt::endl;
        if (const auto *block = dynamic_cast<const BlockForm *>(&form); *raw && block)
            ctx.out << BlockLines(*block);
        const int status = Finish(CliOk);
        const int read = ReportNotRead(ctx, ctx.printer, form, QStringLiteral("shown as not read"));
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
        for (const std::string &assignment : *assignments) {
            const QString text = ArgText(assignment);
            const int equals = text.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("\"%1\" is not NAME=VALUE").arg(text));
            edits.emplace_back(text.left(equals).trimmed(), text.mid(equals + 1));
        }
        const ModelRun run(ToolType, OemCo);
        return EachPrinter(ctx, [&](const PrinterRow &row) {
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
        if (const auto failure = ExportSettings(*printer.form, ArgText(*file), *secrets)) {
            ctx.err << *failure << Qt::endl;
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
    command.add_option("FILE", *file, "a settings file of 'trel params export'")->required()->check(CLI::ExistingFile);
    return [file](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        const QString path = ArgText(*file);
        return EachPrinter(ctx, [&](const PrinterRow &row) {
            return ChangePrinter(ctx, row, [&path](ParamForm &form) {
                if (auto failure = ImportSettings(form, path))
                    return failure;
                return ApplyEdits(form, {});
            });
        });
    };
}

const CliRegistration list{{{"params", "list"}, "the fields of the printer's parameter window", CliTarget::None, List}};
const CliRegistration show{{{"params", "show"}, "read the printer as its parameter window does", CliTarget::Printer, Show}};
const CliRegistration set{{{"params", "set"}, "change settings and write them as the set button does", CliTarget::Printers, Set}};
const CliRegistration exportFile{{{"params", "export"}, "write the printer's settings to a file", CliTarget::Printer, Export}};
const CliRegistration importFile{{{"params", "import"}, "write a settings file to one or more printers", CliTarget::Printers, Import}};

} // namespace
