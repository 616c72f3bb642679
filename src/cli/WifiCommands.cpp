// trel wifi scan: the access-point scan of the WiFi tab, printing the networks the printer's
// module found, one per line.
#include "cli/CliCommand.h"
#include "cli/ModelCommands.h"
#include "core/mdlGlobal.h"
#include "params/FormParaSet_Alder.h"
#include "params/WifiScan.h"
#include "session/TrelVar.h"

namespace {

const CliSubject subject{QStringLiteral("wifi"), QStringLiteral("a printer's WiFi module")};

CliAction Scan(CLI::App &)
{
    return [](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        if (!AlderForm(FormContext::ForPrinter(model.defName, model.basName)).wifiShown()) {
            ctx.err << model.defName << " has no WiFi module to scan with" << Qt::endl;
            return CliUsageError;
        }
        const WifiScanResult scan = ScanWifiNetworks(*TrelVar->CurPrt);
        if (!scan.opened)
            return CliOpenFailed;
        const auto networks = ParseWifiScanReply(scan.reply);
        if (!networks) {
            ctx.err << "the printer reported no networks" << Qt::endl;
            return CliIoFailed;
        }
        for (const WifiNetwork &network : *networks)
            ctx.out << network.ssid << '\t' << network.auth << '\t' << network.rssi << Qt::endl;
        return CliOk;
    };
}

const CliRegistration scan{{{"wifi", "scan"},
                            "scan for networks with the printer's WiFi module: name, authentication, signal level",
                            CliTarget::Printer,
                            Scan}};

} // namespace
