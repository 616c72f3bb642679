// trel net show|set (the Ethernet dialog), trel discover (the batch update's discovery, or with
// --printer-discovery the read-IP dialog's) and trel rfid ... (the RFID dialog).
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliDiscovery.h"
#include "cli/ModelCommands.h"
#include "comm/BroadcastDiscovery.h"
#include "comm/mdlPrinterLib.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/EthernetSettings.h"
#include "service/RfidSettings.h"
#include "transfer/BatchUpdate.h"
#include <QJsonArray>
#include <QJsonObject>

namespace {

// ---- net ----

QString Address(const QStringList &parts)
{
    return parts.join(QLatin1Char('.'));
}

CliAction NetShow(CLI::App &)
{
    return [](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        BindPrinterRow(ctx.printer);
        const std::optional<EthernetSettings> settings = ReadEthernetSettings();
        if (!settings)
            return CliOpenFailed;
        ctx.out << "dhcp=" << (settings->dhcp ? "on" : "off") << Qt::endl;
        ctx.out << "ip=" << Address(settings->address) << Qt::endl;
        ctx.out << "mask=" << Address(settings->mask) << Qt::endl;
        ctx.out << "gateway=" << Address(settings->gateway) << Qt::endl;
        return CliOk;
    };
}

// KEY=VALUE settings of net set into the dialog's fields; the reason when one is not usable.
QString ApplyNetSetting(EthernetSettings &settings, const QString &setting)
{
    const QString key = setting.section(QLatin1Char('='), 0, 0).trimmed().toLower();
    const QString value = setting.section(QLatin1Char('='), 1).trimmed();
    if (key == QLatin1String("dhcp")) {
        if (value.compare(QLatin1String("on"), Qt::CaseInsensitive) != 0 &&
            value.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("dhcp wants on or off, not \"%1\"").arg(value);
        settings.dhcp = value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        return {};
    }
    QStringList *parts = key == QLatin1String("ip")     ? &settings.address
                         : key == QLatin1String("mask") ? &settings.mask
                         : key == QLatin1String("gateway") ? &settings.gateway
                                                            : nullptr;
    if (!parts)
        return QStringLiteral("unknown setting \"%1\" (dhcp, ip, mask, gateway)").arg(setting);
    const QStringList given = value.split(QLatin1Char('.'));
    if (given.size() != 4 || BadAddressPart(given) || AddressValue(given).isEmpty())
        return QStringLiteral("%1 wants four numbers 0..255 separated by dots, not \"%2\"").arg(key, value);
    *parts = given;
    return {};
}

CliAction NetSet(CLI::App &command)
{
    auto settings = std::make_shared<std::vector<std::string>>();
    command.add_option("SETTINGS", *settings, "dhcp=on|off ip=A mask=M gateway=G (the address is sent only "
                                              "with dhcp=off; what is not given is not sent)")
        ->required();
    return [settings](CliContext &ctx) -> int {
        EthernetSettings wanted;
        wanted.dhcp = true;
        bool dhcpGiven = false;
        for (const std::string &setting : *settings) {
            dhcpGiven = dhcpGiven || ArgText(setting).startsWith(QLatin1String("dhcp="), Qt::CaseInsensitive);
            if (const QString reason = ApplyNetSetting(wanted, ArgText(setting)); !reason.isEmpty())
                return CliUsageFailure(ctx.err, ctx.command, reason);
        }
        if (!dhcpGiven)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("say dhcp=on or dhcp=off"));
        const ModelRun run(ToolType, OemCo);
        BindPrinterRow(ctx.printer);
        return WriteEthernetSettings(wanted) ? CliOk : CliOpenFailed;
    };
}

// ---- discover ----

void PrintPrinter(CliContext &ctx, const BroadcastDiscovery::Printer &printer, QJsonArray *json)
{
    if (json)
        json->append(QJsonObject{{"address", printer.address}, {"name", printer.name}});
    else
        ctx.out << printer.address << '\t' << printer.name << Qt::endl;
}

// The read-IP dialog's scan: every reply in arrival order, as the dialog lists them.
QString PrinterDiscovery(CliContext &ctx, const BroadcastDiscovery::Options &options, QJsonArray *json)
{
    return BroadcastDiscovery::Run(options, [&ctx, json](const BroadcastDiscovery::Reply &reply) {
        if (const auto printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram))
            PrintPrinter(ctx, *printer, json);
        else
            ctx.err << ctx.command << ": ignored a reply from " << reply.sender
                    << " whose first line is not an IPv4 address" << Qt::endl;
    });
}

// The batch update's scan: each printer once.
QString BatchDiscovery(CliContext &ctx, const BroadcastDiscovery::Options &options, QJsonArray *json)
{
    QString error;
    for (const BatchPrinter &printer : DiscoverBatchPrinters(options, &error))
        PrintPrinter(ctx, printer, json);
    return error;
}

CliAction Discover(CLI::App &command)
{
    struct Args {
        bool printerDiscovery = false;
        bool json = false;
        DiscoveryArgs discovery;
    };
    auto args = std::make_shared<Args>();
    command.add_flag("--printer-discovery", args->printerDiscovery,
                     "the read-IP dialog's discovery (UDP 3289) instead of the batch update's (UDP 8089)");
    AddDiscoveryOptions(command, args->discovery, "8089, or 3289 with --printer-discovery");
    command.add_flag("--json", args->json, "a JSON array of {address, name}");
    return [args](CliContext &ctx) -> int {
        using Settings = BroadcastDiscovery::Settings;
        const std::optional<BroadcastDiscovery::Options> options = DiscoveryOptions(
            ctx, args->discovery, args->printerDiscovery ? &Settings::printerDiscoveryPort : &Settings::batchUpdatePort);
        if (!options)
            return CliUsageError;
        QJsonArray rows;
        QJsonArray *json = args->json ? &rows : nullptr;
        const QString error = args->printerDiscovery ? PrinterDiscovery(ctx, *options, json)
                                                     : BatchDiscovery(ctx, *options, json);
        if (!error.isEmpty())
            return DiscoveryFailure(ctx, error);
        if (json)
            PrintJson(ctx.out, rows);
        return CliOk;
    };
}

// ---- rfid ----

// The outcome's message on err (the window's box); the exit code from whether it failed.
int ReportRfid(CliContext &ctx, const RfidOutcome &outcome)
{
    if (!outcome.opened)
        return CliOpenFailed;
    QString message = LangText(outcome.messageKey);
    message.replace(QLatin1String("%s"), QString::number(kRfidTagBytes));
    ctx.err << message << Qt::endl;
    return outcome.error ? CliIoFailed : CliOk;
}

template <typename Action> CliAction RfidCommand(Action action)
{
    return [action](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        return action(ctx, RfidGroups::For(model.basName));
    };
}

CliAction RfidRead(CLI::App &command)
{
    auto length = std::make_shared<int>(kRfidTagBytes);
    command.add_option("N", *length, "bytes to read, 1..12")->required()->check(CLI::Range(1, kRfidTagBytes));
    return RfidCommand([length](CliContext &ctx, const RfidGroups &groups) {
        const RfidOutcome outcome = RfidReadTag(*length, groups);
        if (!outcome.error && outcome.opened)
            ctx.out << outcome.data << Qt::endl;
        return ReportRfid(ctx, outcome);
    });
}

CliAction RfidWrite(CLI::App &command)
{
    struct Args {
        std::string data;
        bool verify = false;
        int length = kRfidTagBytes;
    };
    auto args = std::make_shared<Args>();
    command.add_option("HEX", args->data, "1..12 bytes as hexadecimal digits, e.g. 0A1B2C")->required();
    command.add_flag("--verify", args->verify, "write and read back in one go");
    command.add_option("--length", args->length, "bytes read back with --verify (default 12)")
        ->check(CLI::Range(1, kRfidTagBytes));
    return [args](CliContext &ctx) -> int {
        const QString data = ArgText(args->data);
        if (!RfidDataValid(data))
            return CliUsageFailure(ctx.err, ctx.command, LangText(QStringLiteral("FormRfidSet_DataInvalid")));
        return RfidCommand([&](CliContext &, const RfidGroups &groups) {
            const RfidOutcome outcome =
                args->verify ? RfidWriteAndRead(data, args->length, groups) : RfidWriteTag(data, groups);
            if (args->verify && !outcome.data.isEmpty())
                ctx.out << outcome.data << Qt::endl;
            return ReportRfid(ctx, outcome);
        })(ctx);
    };
}

// rfid power|rssi [VALUE]: shows the value without one, sets it with one.
CliAction RfidLevelCommand(CLI::App &command, const QByteArray &key, int max, bool power)
{
    auto value = std::make_shared<std::optional<int>>();
    command.add_option("VALUE", *value, QStringLiteral("0..%1; without it the current value is shown").arg(max).toStdString())
        ->check(CLI::Range(0, max));
    return RfidCommand([value, key, power](CliContext &ctx, const RfidGroups &groups) {
        if (*value)
            return ReportRfid(ctx, RfidSetLevel(key, **value));
        const RfidParameters parameters = RfidReadParameters(groups);
        if (!parameters.opened)
            return int(CliOpenFailed);
        ctx.out << (power ? parameters.power : parameters.rssi) << Qt::endl;
        return int(CliOk);
    });
}

CliAction RfidPower(CLI::App &command)
{
    return RfidLevelCommand(command, "rfid_power_level", kRfidPowerMax, true);
}

CliAction RfidRssi(CLI::App &command)
{
    return RfidLevelCommand(command, "rfid_rssi_level", kRfidRssiMax, false);
}

CliAction RfidVersion(CLI::App &)
{
    return RfidCommand([](CliContext &ctx, const RfidGroups &groups) {
        RfidGroups withVersion = groups;
        withVersion.version = true;
        const RfidParameters parameters = RfidReadParameters(withVersion);
        if (!parameters.opened)
            return int(CliOpenFailed);
        ctx.out << parameters.version << Qt::endl;
        return parameters.version.isEmpty() ? int(CliIoFailed) : int(CliOk);
    });
}

CliAction RfidCalibrateCommand(CLI::App &)
{
    return RfidCommand([](CliContext &ctx, const RfidGroups &) { return ReportRfid(ctx, RfidCalibrate()); });
}

const CliSubject net{QStringLiteral("net"), QStringLiteral("the printer's wired network settings")};
const CliRegistration netShow{{{"net", "show"}, "DHCP, address, mask and gateway", CliTarget::Printer, NetShow}};
const CliRegistration netSet{{{"net", "set"}, "set DHCP and the addresses as the Ethernet dialog does", CliTarget::Printer, NetSet}};
const CliRegistration discover{
    {{"discover"}, "network printers that answer a UDP broadcast: address and name", CliTarget::None, Discover}};
const CliSubject rfid{QStringLiteral("rfid"), QStringLiteral("the printer's RFID encoder")};
const CliRegistration rfidRead{{{"rfid", "read"}, "read N bytes of the current label's tag", CliTarget::Printer, RfidRead}};
const CliRegistration rfidWrite{{{"rfid", "write"}, "write the current label's tag", CliTarget::Printer, RfidWrite}};
const CliRegistration rfidPower{{{"rfid", "power"}, "the transmit power (0..150)", CliTarget::Printer, RfidPower}};
const CliRegistration rfidRssi{{{"rfid", "rssi"}, "the RSSI threshold (0..255)", CliTarget::Printer, RfidRssi}};
const CliRegistration rfidVersion{{{"rfid", "version"}, "the encoder's firmware version", CliTarget::Printer, RfidVersion}};
const CliRegistration rfidCalibrate{
    {{"rfid", "calibrate"}, "start the RFID calibration", CliTarget::Printer, RfidCalibrateCommand}};

} // namespace
