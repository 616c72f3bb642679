// trel wifi scan: the access-point scan of the WiFi tab, printing the networks the printer's
// module found, one per line.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/DevPrt.h"
#include "core/mdlGlobal.h"
#include "params/FormParaSet_Alder.h"
#include "params/WifiScan.h"
#include "session/TrelVar.h"
#include <QJsonArray>

namespace {

const CliSubject subject{QStringLiteral("wifi"), QStringLiteral("a printer's WiFi module")};

// The signal level as a number; null when the module gave none.
QJsonValue SignalLevel(const QString &rssi)
{
    bool ok = false;
    const int level = rssi.trimmed().toInt(&ok);
    return ok ? QJsonValue(level) : QJsonValue(QJsonValue::Null);
}

QJsonValue NetworksJson(const std::optional<std::vector<WifiNetwork>> &networks)
{
    if (!networks)
        return QJsonValue::Null;
    QJsonArray rows;
    for (const WifiNetwork &network : *networks)
        rows.append(
            QJsonObject{{"ssid", network.ssid}, {"auth", network.auth}, {"rssi_dbm", SignalLevel(network.rssi)}});
    return rows;
}

// The scan opens and closes the port itself, showing its failure twice (a box with the status
// after the open's own): the port is tried first, so it fails with its reason once.
int ScanNetworks(CliContext &ctx, std::optional<std::vector<WifiNetwork>> &networks)
{
    TDevNewPrt &printer = *TrelVar->CurPrt;
    if (!printer.Open(false))
        return CliOpenFailure(ctx, printer.lastOpenStatus());
    printer.Close();
    const WifiScanResult scan = ScanWifiNetworks(printer);
    if (!scan.opened)
        return CliOpenFailure(ctx, printer.lastOpenStatus());
    networks = ParseWifiScanReply(scan.reply);
    return networks ? int(CliOk) : CliNoReply(ctx, QStringLiteral("scanning for networks"));
}

CliAction Scan(CLI::App &command)
{
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "one JSON document on stdout (docs/json.md)");
    return [json](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        if (!AlderForm(FormContext::ForPrinter(model.defName, model.basName)).wifiShown())
            return CliUsageFailure(ctx.err, ctx.command,
                                   model.defName + QStringLiteral(" has no WiFi module to scan with"));
        std::optional<std::vector<WifiNetwork>> networks;
        const int status = ScanNetworks(ctx, networks);
        if (*json) {
            QJsonObject document{{"target", JsonTarget(ctx)}, {"networks", NetworksJson(networks)}};
            AddJsonError(document, ctx);
            PrintJson(ctx.out, document);
        } else if (networks) {
            for (const WifiNetwork &network : *networks)
                ctx.out << network.ssid << '\t' << network.auth << '\t' << network.rssi << Qt::endl;
        }
        return status;
    };
}

const CliRegistration scan{
    {{"wifi", "scan"},
     "scan for networks with the printer's WiFi module: name, authentication, signal level (dBm)",
     CliTarget::Printer,
     Scan,
     {"trel --printer 2 wifi scan", "trel --port NET,10.0.0.5 --model Alder-W wifi scan --json"}}};

} // namespace
