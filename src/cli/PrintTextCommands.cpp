// trel print-text: the text-printing windows' job for the selected printer.
#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/LangText.h"
#include "lang/SharedTexts.h"
#include "service/PrintText.h"

namespace {

// Holds one run's parsed options. The sizes stay as typed strings, so an empty one can mean the
// window's default rather than zero. codePage stays unset unless --code-page was given.
struct PrintTextArgs {
    std::vector<std::string> lines;
    std::string window;
    std::string width, height;
    std::string receiptHeight, rowHeight; // empty: the window's defaults
    std::optional<int> codePage;
};

// The window the main window's print-text button opens for this printer, as its dispatch
// decides it (a print-mode printer is asked for its mode); nullopt with the reason otherwise.
std::optional<PrintTextWindowKind> DispatchedWindow(const SelectedModel &model, const PrinterRow &row, QString &reason)
{
    // windowClass stays empty unless the dispatched function asks to open a window. openWindow
    // only records the class it chose and returns true, so the function goes on as if the window
    // had opened, and no window is shown.
    QString windowClass;
    SelectedModelContext function;
    function.defName = model.defName;
    function.basName = model.basName;
    // The lambda captures row by reference, so it is only valid during this call.
    function.rebind = [&row] { BindPrinterRow(row); };
    function.openWindow = [&windowClass](const QString &chosen) {
        windowClass = chosen;
        return true;
    };
    // The print-text dispatch may open ports, for instance to ask for the print mode. They are
    // closed before the window kind is decided.
    RunMainFunction(MainFunction::PrintText, function);
    CloseFunctionPorts();
    // Only these three class names map to a kind. Any other name, or an empty one when nothing was
    // chosen, falls through to the failure below.
    if (windowClass == QLatin1String("T_frmPrintTextLabel"))
        return PrintTextWindowKind::Label;
    if (windowClass == QLatin1String("T_frmPrintTextLabelCpclAlderbt"))
        return PrintTextWindowKind::CpclLabel;
    if (windowClass == QLatin1String("T_frmPrintText"))
        return PrintTextWindowKind::Receipt;
    // An empty class means the mode has no text window. A named one is a window this command
    // cannot drive, so the reason points at --window instead.
    reason = windowClass.isEmpty() ? QStringLiteral("the printer's print mode gives no text window")
                                   : QStringLiteral("this printer prints test text in window %1; choose --window").arg(windowClass);
    return std::nullopt;
}

// IsMember already limits --window to these three names, and the caller only passes a non-empty
// value, so nullopt does not arise from a typed option.
std::optional<PrintTextWindowKind> NamedWindow(const std::string &name)
{
    if (name == "label")
        return PrintTextWindowKind::Label;
    if (name == "cpcl")
        return PrintTextWindowKind::CpclLabel;
    if (name == "receipt")
        return PrintTextWindowKind::Receipt;
    return std::nullopt;
}

// Each result kind becomes an exit code with its message. A printed job whose paper mode went
// unread still returns CliOk, only adding a warning.
int ReportResult(CliContext &ctx, const PrintTextResult &result)
{
    using Kind = PrintTextResult::Kind;
    switch (result.kind) {
    case Kind::Printed:
        if (result.paperModeUnread)
            CliWarning(ctx, QStringLiteral("the paper mode could not be read"), QStringLiteral("printed as receipt text"));
        return CliOk;
    case Kind::EmptyText:
        return CliUsageFailure(ctx.err, ctx.command, LangText(QStringLiteral("_Err_ImportNull")));
    case Kind::CreateFailed:
        return CliFailure(ctx, CliOpenFailed, LangText(QStringLiteral("_Err_CreatePrinter")),
                          PortStatusReason(result.openStatus));
    case Kind::OpenFailed:
        return CliOpenFailure(ctx, result.openStatus);
    case Kind::WriteFailed:
        return CliFailureUnlessTold(ctx, CliIoFailed, LangText(QStringLiteral("_Err_WriteData")));
    case Kind::ReadFailed:
        return CliFailureUnlessTold(ctx, CliIoFailed, LangText(QStringLiteral("_Err_ReadData")));
    case Kind::NothingSent:
        return CliFailure(ctx, CliIoFailed, QStringLiteral("the printer's mode prints no test text"),
                          QStringLiteral("nothing was sent"));
    }
    // Reached only when result.kind matches none of the cases above.
    return CliIoFailed;
}

CliAction PrintText(CLI::App &command)
{
    // The options write into shared storage that the returned action captures, so the values CLI11
    // parses are still alive when the action runs later.
    auto args = std::make_shared<PrintTextArgs>();
    command.add_option("LINES", args->lines, "the lines of text")->required();
    command.add_option("--window", args->window, "the text window: label, cpcl or receipt (default: as the main window chooses)")
        ->check(CLI::IsMember({"label", "cpcl", "receipt"}));
    command.add_option("--width", args->width, "printable width in mm (label windows; default as the window)");
    command.add_option("--height", args->height, "printable height in mm (label windows; default as the window)");
    command.add_option("--receipt-height", args->receiptHeight,
                       "CPCL receipt job's height in dots (receipt window, models with that choice; default 160)");
    command.add_option("--row-height", args->rowHeight,
                       "CPCL receipt job's row height in dots (receipt window, models with that choice; default 30)");
    command.add_option("--code-page", args->codePage, "convert the text with this code page (65001: UTF-8) "
                                                      "instead of the system's 8-bit one")
        ->check(CLI::Range(1, 65535));
    // The first TakeLibraryFailures clears earlier failures, so the one taken after a failed
    // dispatch sees only this run's open status.
    return [args](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        LoadSharedTexts();
        const SelectedModel model = BindPrinterRow(ctx.printer);
        QString reason;
        TakeLibraryFailures();
        const std::optional<PrintTextWindowKind> window =
            args->window.empty() ? DispatchedWindow(model, ctx.printer, reason) : NamedWindow(args->window);
        if (!window) {
            // Asking a print-mode printer for its mode opens the port: a port that did not open
            // is that, not a mode without a text window.
            if (const int32_t open = TakeLibraryFailures().open; open != LibOk)
                return CliOpenFailure(ctx, open);
            return CliFailureUnlessTold(ctx, CliIoFailed, reason);
        }
        // Limits depend on both the window kind and the model's basName. The width minimum is the
        // fixed LabelSizeLimits::MinWidthMm, while the height minimum comes from the limits.
        const LabelSizeLimits limits = LabelSizeLimitsFor(*window, model.basName);
        // An untyped field becomes the fallback as text: no --width with defaultWidthMm 50 gives
        // "50". A typed value goes through ClampSizeField with the given minimum and maximum.
        const auto size = [](const std::string &typed, int minimum, int maximum, int fallback) {
            return typed.empty() ? QString::number(fallback) : ClampSizeField(ArgText(typed), minimum, maximum);
        };
        PrintTextRequest request;
        QStringList lines;
        for (const std::string &line : args->lines)
            lines << ArgText(line);
        // The arguments "Line one" "Line two" become one text, "Line one\nLine two".
        request.text = lines.join(QLatin1Char('\n'));
        request.codePage = args->codePage;
        // When the option is not given, the field is left as the request has it.
        if (!args->receiptHeight.empty())
            request.receiptHeight = ArgText(args->receiptHeight);
        if (!args->rowHeight.empty())
            request.receiptRowHeight = ArgText(args->rowHeight);
        request.size = {size(args->width, LabelSizeLimits::MinWidthMm, limits.maxWidthMm, limits.defaultWidthMm),
                        size(args->height, limits.minHeightMm, limits.maxHeightMm, limits.defaultHeightMm)};
        const PrintTextResult result = PrintTextFor(*window, request);
        // The device is released before reporting, so it is released whatever the result kind.
        DevPrt_Release();
        return ReportResult(ctx, result);
    };
}

// Registers print-text as a printer-targeted command, with its help line, builder and examples.
const CliRegistration printText{{{"print-text"},
                                 "print lines of test text as the text window does",
                                 CliTarget::Printer,
                                 PrintText,
                                 {"trel --port NET,10.0.0.5 --model Oak300 print-text \"Line one\" \"Line two\"",
                                  "trel --printer 2 print-text --window receipt --code-page 65001 \"Grüße\""}}};

} // namespace
