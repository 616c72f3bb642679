// trel run: a function of the main window that opens no window, run as its button runs it.
#include "cli/CliCommand.h"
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
    if (failures.open != LibOk) {
        ctx.err << "cannot open " << ctx.printer.descriptor << ": status " << failures.open << Qt::endl;
        return CliOpenFailed;
    }
    if (failures.write != LibOk) {
        ctx.err << ctx.command << " failed: a write gave status " << failures.write << Qt::endl;
        return CliIoFailed;
    }
    if (!ranToItsEnd) {
        ctx.err << ctx.command << ": the function did not run to its end" << Qt::endl;
        return CliIoFailed;
    }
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
        // Informational: stdout carries only results.
        function.showProtocol = [&ctx](const QString &text) { ctx.err << "protocol: " << text << Qt::endl; };
        TakeLibraryFailures();
        const bool ran = RunMainFunction(*WindowlessFunctionByName(ArgText(*name)), function);
        DevPrt_Release();
        return ExitCodeOf(ctx, ran, TakeLibraryFailures());
    };
}

const CliRegistration run{{{"run"},
                           "run a function of the main window: print-config, auto-learn, factory-settings, ...",
                           CliTarget::Printer,
                           Run}};

} // namespace
