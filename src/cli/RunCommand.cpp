// trel run: a function of the main window that opens no window, run as its button runs it.
#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/DevPrt.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/SharedTexts.h"

namespace {

std::vector<std::string> FunctionNames()
{
    std::vector<std::string> names;
    for (const NamedFunction &named : WindowlessFunctions())
        names.push_back(named.cliName.toStdString());
    return names;
}

// A function reports an open or write failure in a message and may go on (developer mode
// does), so the exit code comes from what failed in the printer library meanwhile.
int ExitCodeOf(CliContext &ctx, bool ranToItsEnd, const LibraryFailures &failures)
{
    if (failures.open != LibOk)
        return CliOpenFailure(ctx, failures.open);
    if (failures.write != LibOk)
        return CliFailureUnlessTold(ctx, CliIoFailed, QStringLiteral("writing to the printer failed"), PortStatusReason(failures.write));
    if (!ranToItsEnd)
        return CliFailureUnlessTold(ctx, CliIoFailed, QStringLiteral("the function did not run to its end"));
    return CliOk;
}

CliAction Run(CLI::App &command)
{
    auto name = std::make_shared<std::string>();
    command.add_option("FUNCTION", *name, "the function; factory-settings asks first (--yes answers OK)")
        ->required()
        ->check(CLI::IsMember(FunctionNames()));
    return [name](CliContext &ctx) {
        const ModelRun run(ToolType, OemCo);
        // The functions report and ask with the window's texts.
        LoadSharedTexts();
        const SelectedModel model = BindPrinterRow(ctx.printer);
        SelectedModelContext function;
        function.defName = model.defName;
        function.basName = model.basName;
        function.rebind = [&ctx] { BindPrinterRow(ctx.printer); };
        function.showProtocol = [&ctx](const QString &text) { CliNote(ctx, QStringLiteral("protocol: ") + text); };
        TakeLibraryFailures();
        const bool ran = RunMainFunction(*WindowlessFunctionByName(ArgText(*name)), function);
        DevPrt_Release();
        return ExitCodeOf(ctx, ran, TakeLibraryFailures());
    };
}

const CliRegistration run{{{"run"},
                           "run a function of the main window: print-config, auto-learn, factory-settings, ...",
                           CliTarget::Printer,
                           Run,
                           {"trel --port NET,10.0.0.5 --model Oak300 run print-config",
                            "trel --printer 3 --yes run factory-settings"}}};

} // namespace
