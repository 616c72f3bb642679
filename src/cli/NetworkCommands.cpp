// trel net show|set (the Ethernet dialog), trel discover --printer-discovery (the discovery
// dialog's broadcast) and trel rfid ... (the RFID dialog).
#include "cli/CliCommand.h"
#include "cli/ModelCommands.h"
#include "comm/BroadcastDiscovery.h"
#include "comm/mdlPrinterLib.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/EthernetSettings.h"
#include "service/RfidSettings.h"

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

CliAction Discover(CLI::App &command)
{
    struct Args {
        bool printerDiscovery = false;
        std::string broadcast;
        int port = 0;
        int timeout = 1000;
    };
    auto args = std::make_shared<Args>();
    command.add_flag("--printer-discovery", args->printerDiscovery,
                     "the printer-discovery broadcast (UDP 3289): one line per reply, address and name");
    command.add_option("--broadcast", args->broadcast,
                       "send to this address alone (default: Option.ini [Network] BroadcastAddress, else every "
                       "attached network)");
    command.add_option("--discovery-port", args->port, "UDP port (default: Option.ini, else 3289)")
        ->check(CLI::Range(1, 65535));
    command.add_option("--timeout", args->timeout, "ms each of the three quiet receives waits (default 1000)")
        ->check(CLI::Range(10, 60000));
    return [args](CliContext &ctx) -> int {
        if (!args->printerDiscovery)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("choose the discovery: --printer-discovery"));
        const BroadcastDiscovery::Settings settings = BroadcastDiscovery::ReadSettings(OptionIniPath());
        BroadcastDiscovery::Options options;
        options.broadcastAddress = args->broadcast.empty() ? settings.broadcastAddress : ArgText(args->broadcast);
        options.port = args->port > 0 ? quint16(args->port) : settings.printerDiscoveryPort;
        options.receiveTimeoutMs = args->timeout;
        const QString error = BroadcastDiscovery::Run(options, [&ctx](const BroadcastDiscovery::Reply &reply) {
            const std::optional<BroadcastDiscovery::Printer> printer =
                BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram);
            if (printer)
                ctx.out << printer->address << '\t' << printer->name << Qt::endl;
            else
                ctx.err << ctx.command << ": ignored a reply from " << reply.sender
                        << " whose first line is not an IPv4 address" << Qt::endl;
        });
        if (!error.isEmpty()) {
            ctx.err << ctx.command << ": " << error << Qt::endl;
            return error.startsWith(QLatin1String("not an IPv4")) ? CliUsageError : CliIoFailed;
        }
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
    {{"discover"}, "find network printers by UDP broadcast", CliTarget::None, Discover}};
const CliSubject rfid{QStringLiteral("rfid"), QStringLiteral("the printer's RFID encoder")};
const CliRegistration rfidRead{{{"rfid", "read"}, "read N bytes of the current label's tag", CliTarget::Printer, RfidRead}};
const CliRegistration rfidWrite{{{"rfid", "write"}, "write the current label's tag", CliTarget::Printer, RfidWrite}};
const CliRegistration rfidPower{{{"rfid", "power"}, "the transmit power (0..150)", CliTarget::Printer, RfidPower}};
const CliRegistration rfidRssi{{{"rfid", "rssi"}, "the RSSI threshold (0..255)", CliTarget::Printer, RfidRssi}};
const CliRegistration rfidVersion{{{"rfid", "version"}, "the encoder's firmware version", CliTarget::Printer, RfidVersion}};
const CliRegistration rfidCalibrate{
    {{"rfid", "calibrate"}, "start the RFID calibration", CliTarget::Printer, RfidCalibrateCommand}};

} // namespace
