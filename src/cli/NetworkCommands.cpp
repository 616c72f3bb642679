// trel net show|set (the Ethernet dialog), trel discover (the batch update's discovery, or with
// --printer-discovery the read-IP dialog's) and trel rfid ... (the RFID dialog).
#include "cli/CliCommand.h"
#include "cli/CliDiscovery.h"
#include "cli/CliJson.h"
#include "cli/CliReport.h"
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

// The --json document of a command about one printer: the target, the values given (null
// when not read) and the error when there was one.
void PrintPrinterJson(CliContext &ctx, const QJsonObject &values)
{
    // The values are copied so that the target and the error can be added without touching the
    // caller's object; a value key named "target" would be replaced by the target here.
    QJsonObject object = values;
    object.insert(QStringLiteral("target"), JsonTarget(ctx));
    AddJsonError(object, ctx);
    PrintJson(ctx.out, object);
}

// An address the printer gave in full and within 0..255, as net set takes it; empty otherwise.
QString ReadAddress(const QStringList &parts)
{
    if (AddressValue(parts).isEmpty() || BadAddressPart(parts))
        return {};
    QStringList trimmed;
    for (const QString &part : parts)
        trimmed << part.trimmed();
    return trimmed.join(QLatin1Char('.'));
}

// KEY=VALUE lines that net set takes back; what was not read is left out and named.
CliAction NetShow(CLI::App &command)
{
    // The flag lives in a shared_ptr because CLI11 writes into it while parsing, and the returned
    // action reads it later, after this function has returned.
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "the settings as JSON (docs/json.md)");
    return [json](CliContext &ctx) -> int {
        // The subsystems stay up for the whole read and are torn down when the action returns.
        const ModelRun run(ToolType, OemCo);
        // The resolved model is not needed here; only the binding of the connection to the row's
        // port matters for the read that follows.
        BindPrinterRow(ctx.printer);
        // An empty optional means the open failed, and the open has already written its error
        // line.
        const std::optional<EthernetSettings> settings = ReadEthernetSettings();
        // All four keys start as null, so the JSON document always holds them; each key is
        // replaced only by a value that was read.
        QJsonObject values{{"dhcp", QJsonValue::Null},
                           {"ip", QJsonValue::Null},
                           {"mask", QJsonValue::Null},
                           {"gateway", QJsonValue::Null}};
        // This code stays in place when settings is empty, so an open failure still reaches the
        // JSON output below with every value null.
        int exitCode = CliOpenFailed; // its line came from the open
        if (settings) {
            QStringList lines, unread;
            // DHCP is reported only when dhcpRead says the printer gave it; otherwise it is named
            // as unread, like an address that was cut.
            if (settings->dhcpRead) {
                values.insert(QStringLiteral("dhcp"), settings->dhcp);
                lines << QStringLiteral("dhcp=") + (settings->dhcp ? "on" : "off");
            } else {
                unread << QStringLiteral("dhcp");
            }
            // The table lets one loop handle the three addresses. Its pointers point into
            // settings, which outlives the loop.
            const std::pair<const char *, const QStringList *> addresses[] = {
                {"ip", &settings->address}, {"mask", &settings->mask}, {"gateway", &settings->gateway}};
            for (const auto &[name, parts] : addresses) {
                const QString address = ReadAddress(*parts);
                // An empty result means the address was not given, was cut or was out of range, so
                // its name goes to the unread list and no line is printed for it.
                if (address.isEmpty()) {
                    unread << QLatin1String(name);
                    continue;
                }
                values.insert(QLatin1String(name), address);
                lines << QLatin1String(name) + u'=' + address;
            }
            // With --json the text lines are held back, but missing values are still named on err
            // through CliNotRead.
            if (!*json)
                for (const QString &line : lines)
                    ctx.out << line << Qt::endl;
            // Exit 0 only when all four values were read; otherwise CliNotRead writes the single
            // error line and returns 1.
            exitCode = unread.isEmpty() ? int(CliOk) : CliNotRead(ctx, unread);
        }
        // The document is printed even after an open failure, with every value null and the error
        // taken from ctx.
        if (*json)
            PrintPrinterJson(ctx, values);
        return exitCode;
    };
}

// KEY=VALUE settings of net set into the dialog's fields; the reason when one is not usable.
QString ApplyNetSetting(EthernetSettings &settings, const QString &setting)
{
    // The key is the text before the first '=' and the value is everything after it, both trimmed,
    // and the key is lowercased: "DHCP = On" gives key "dhcp" and value "On", which sets dhcp.
    // Text without '=' becomes a key with an empty value.
    const QString key = setting.section(QLatin1Char('='), 0, 0).trimmed().toLower();
    const QString value = setting.section(QLatin1Char('='), 1).trimmed();
    if (key == QLatin1String("dhcp")) {
        if (value.compare(QLatin1String("on"), Qt::CaseInsensitive) != 0 &&
            value.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("dhcp wants on or off, not \"%1\"").arg(value);
        // "on" or "off" match in any case; anything else was refused just above.
        settings.dhcp = value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        return {};
    }
    // The key picks the address list the value overwrites; an unknown key leaves the pointer null.
    QStringList *parts = key == QLatin1String("ip")     ? &settings.address
                         : key == QLatin1String("mask") ? &settings.mask
                         : key == QLatin1String("gateway") ? &settings.gateway
                                                            : nullptr;
    // The message quotes the whole setting as given, not only its key.
    if (!parts)
        return QStringLiteral("unknown setting \"%1\" (dhcp, ip, mask, gateway)").arg(setting);
    // The value must split into exactly four parts: "10.0.0" gives three and is refused before the
    // helpers see it.
    const QStringList given = value.split(QLatin1Char('.'));
    if (given.size() != 4 || BadAddressPart(given) || AddressValue(given).isEmpty())
        return QStringLiteral("%1 wants four numbers 0..255 separated by dots, not \"%2\"").arg(key, value);
    *parts = given;
    return {};
}

CliAction NetSet(CLI::App &command)
{
    // The positional values are kept in a shared vector for the same reason as the net show flag;
    // required() means at least one must be given.
    auto settings = std::make_shared<std::vector<std::string>>();
    command.add_option("SETTINGS", *settings, "dhcp=on|off ip=A mask=M gateway=G (the address is sent only "
                                              "with dhcp=off; what is not given is not sent)")
        ->required();
    return [settings](CliContext &ctx) -> int {
        // Settings are applied in order onto one object, so a key given twice keeps its last
        // value.
        EthernetSettings wanted;
        wanted.dhcp = true;
        bool dhcpGiven = false;
        for (const std::string &setting : *settings) {
            // The check looks at the raw argument, so a setting counts as naming DHCP only when
            // the text itself begins with "dhcp=", in any case.
            dhcpGiven = dhcpGiven || ArgText(setting).startsWith(QLatin1String("dhcp="), Qt::CaseInsensitive);
            // The first unusable setting ends the command with a usage error before anything is
            // opened or sent.
            if (const QString reason = ApplyNetSetting(wanted, ArgText(setting)); !reason.isEmpty())
                return CliUsageFailure(ctx.err, ctx.command, reason);
        }
        // DHCP must be named explicitly, so the default of on set above never decides the
        // printer's mode on its own.
        if (!dhcpGiven)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("say dhcp=on or dhcp=off"));
        // The subsystems come up and the row is bound only after every argument has passed, so a
        // usage error never touches the printer.
        const ModelRun run(ToolType, OemCo);
        BindPrinterRow(ctx.printer);
        // Written and OpenFailed return here; WriteFailed leaves the switch and is reported below
        // with the library's last status.
        switch (WriteEthernetSettings(wanted)) {
        case EthernetWrite::Written:
            return CliOk;
        case EthernetWrite::OpenFailed:
            return CliOpenFailed; // its line came from the open
        case EthernetWrite::WriteFailed:
            break;
        }
        return CliExchangeFailure(ctx, QStringLiteral("writing the settings"), LastLibStatus);
    };
}

// ---- discover ----

// A printer that answered: "ADDRESS<TAB>NAME" on out, or its object for --json.
void PrintPrinter(CliContext &ctx, const BroadcastDiscovery::Printer &printer, QJsonArray *json)
{
    // The JSON target is built from "NET," plus the address, with no row and no model, the same
    // descriptor form that --port takes.
    if (json)
        json->append(QJsonObject{{"target", JsonTarget(std::nullopt, QStringLiteral("NET,") + printer.address, {})},
                                 {"address", printer.address},
                                 {"name", printer.name}});
    else
        ctx.out << printer.address << '\t' << printer.name << Qt::endl;
}

// The read-IP dialog's scan: every reply in arrival order, as the dialog lists them.
QString PrinterDiscovery(CliContext &ctx, const BroadcastDiscovery::Options &options, QJsonArray *json)
{
    // The callback runs once per reply. A reply whose datagram does not parse as a printer gives
    // only a note, and the scan goes on. Run returns the scan's error text, which is empty when
    // the scan succeeded.
    return BroadcastDiscovery::Run(options, [&ctx, json](const BroadcastDiscovery::Reply &reply) {
        if (const auto printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram))
            PrintPrinter(ctx, *printer, json);
        else
            CliNote(ctx,
                    QStringLiteral("ignored a reply from %1: its first line is not an IPv4 address").arg(reply.sender));
    });
}

// The batch update's scan: each printer once.
QString BatchDiscovery(CliContext &ctx, const BroadcastDiscovery::Options &options, QJsonArray *json)
{
    // The printers returned are printed even when an error was set; the error is then handed back
    // for the exit code.
    QString error;
    for (const BatchPrinter &printer : DiscoverBatchPrinters(options, &error))
        PrintPrinter(ctx, printer, json);
    return error;
}

CliAction Discover(CLI::App &command)
{
    // The options are gathered in one shared struct so that the values CLI11 fills while parsing
    // outlive this function.
    struct Args {
        bool printerDiscovery = false;
        bool json = false;
        DiscoveryArgs discovery;
    };
    auto args = std::make_shared<Args>();
    command.add_flag("--printer-discovery", args->printerDiscovery,
                     "the read-IP dialog's discovery (UDP 3289) instead of the batch update's (UDP 8089)");
    AddDiscoveryOptions(command, args->discovery, "8089, or 3289 with --printer-discovery");
    command.add_flag("--json", args->json, "the printers as JSON (docs/json.md)");
    return [args](CliContext &ctx) -> int {
        using Settings = BroadcastDiscovery::Settings;
        // A member pointer into Settings picks the default port, 3289 or 8089 as the help says; an
        // empty result means DiscoveryOptions has already reported a usage error.
        const std::optional<BroadcastDiscovery::Options> options = DiscoveryOptions(
            ctx, args->discovery, args->printerDiscovery ? &Settings::printerDiscoveryPort : &Settings::batchUpdatePort);
        if (!options)
            return CliUsageError;
        QJsonArray printers;
        // A null pointer switches PrintPrinter to text lines on out.
        QJsonArray *json = args->json ? &printers : nullptr;
        const QString error = args->printerDiscovery ? PrinterDiscovery(ctx, *options, json)
                                                     : BatchDiscovery(ctx, *options, json);
        const int exitCode = error.isEmpty() ? int(CliOk) : DiscoveryFailure(ctx, error);
        // A failure that DiscoveryFailure classes as a usage error prints no document; any other
        // failure still prints the printers found, together with the error.
        if (json && exitCode != CliUsageError) {
            QJsonObject object{{"printers", printers}};
            AddJsonError(object, ctx);
            PrintJson(ctx.out, object);
        }
        return exitCode;
    };
}

// ---- rfid ----

// The outcome's message: an error line for a failure, a --verbose note otherwise.
int ReportRfid(CliContext &ctx, const RfidOutcome &outcome)
{
    // When the open failed, its error line has already been written, so nothing more is said here.
    if (!outcome.opened)
        return CliOpenFailed; // its line came from the open
    // The message comes from the text catalogue by key, and each "%s" in it becomes kRfidTagBytes,
    // the tag size that the help texts give as 12.
    QString message = LangText(outcome.messageKey);
    message.replace(QLatin1String("%s"), QString::number(kRfidTagBytes));
    // A failure becomes an error line with CliIoFailed; success leaves only a note, and the exit
    // code is 0.
    if (outcome.error)
        return CliFailure(ctx, CliIoFailed, message);
    CliNote(ctx, message);
    return CliOk;
}

// What an rfid read gives: the value on out, or with --json its document (null when not read).
int ReportRfidValue(CliContext &ctx, bool json, const char *name, int exitCode, const QJsonValue &value)
{
    // In JSON the value is null unless the exit code is 0; in text mode nothing is printed on
    // failure, because the error already went to err.
    if (json)
        PrintPrinterJson(ctx, QJsonObject{{QLatin1String(name), exitCode == CliOk ? value : QJsonValue::Null}});
    else if (exitCode == CliOk)
        ctx.out << value.toVariant().toString() << Qt::endl;
    return exitCode;
}

// Every rfid command runs through this wrapper: the subsystems come up and the row is bound before
// the action runs, and the action gets the RFID groups for the bound model's basName.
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
    struct Args {
        int length = kRfidTagBytes;
        bool json = false;
    };
    auto args = std::make_shared<Args>();
    // CLI::Range makes the parser reject a length outside 1..kRfidTagBytes before the printer is
    // opened.
    command.add_option("N", args->length, "bytes to read, 1..12")->required()->check(CLI::Range(1, kRfidTagBytes));
    command.add_flag("--json", args->json, "the data as JSON (docs/json.md)");
    return RfidCommand([args](CliContext &ctx, const RfidGroups &groups) {
        // outcome.data is passed even when the read failed; ReportRfidValue drops it unless the
        // exit code is 0.
        const RfidOutcome outcome = RfidReadTag(args->length, groups);
        return ReportRfidValue(ctx, args->json, "data", ReportRfid(ctx, outcome), outcome.data);
    });
}

// Whether the tag read back what was written, over the bytes both hold (--length may ask
// for fewer or more than were written).
bool ReadsBack(const QString &read, const QString &written)
{
    // The comparison covers only the shorter string and ignores case, since hex digits may come
    // back in either case: written "0A1B2C" and read "0a1b2c000000" compare 6 characters and
    // match. An empty string on either side never matches.
    const qsizetype n = std::min(read.size(), written.size());
    return n > 0 && read.left(n).compare(written.left(n), Qt::CaseInsensitive) == 0;
}

CliAction RfidWrite(CLI::App &command)
{
    struct Args {
        std::string data;
        bool verify = false;
        // This length is used only with --verify; a plain write reads nothing back.
        int length = kRfidTagBytes;
    };
    auto args = std::make_shared<Args>();
    command.add_option("HEX", args->data, "1..12 bytes as hexadecimal digits, e.g. 0A1B2C")->required();
    command.add_flag("--verify", args->verify,
                     "write and read back in one go: prints what the tag holds, and "
                     "fails when it is not what was written");
    command.add_option("--length", args->length, "bytes read back with --verify (default 12)")
        ->check(CLI::Range(1, kRfidTagBytes));
    return [args](CliContext &ctx) -> int {
        const QString data = ArgText(args->data);
        // The hex text is checked before RfidCommand, so bad data never opens the printer; the
        // message is the dialog's own text.
        if (!RfidDataValid(data))
            return CliUsageFailure(ctx.err, ctx.command, LangText(QStringLiteral("FormRfidSet_DataInvalid")));
        // The action is built and called at once with ctx, so capturing args, data and ctx by
        // reference cannot outlive them.
        return RfidCommand([&](CliContext &, const RfidGroups &groups) {
            const RfidOutcome outcome =
                args->verify ? RfidWriteAndRead(data, args->length, groups) : RfidWriteTag(data, groups);
            const int exitCode = ReportRfid(ctx, outcome);
            // Without --verify, or when the write or read failed, the exit code from ReportRfid is
            // the result.
            if (!args->verify || exitCode != CliOk)
                return exitCode;
            // A successful outcome with no data means the read-back gave nothing, which is
            // reported as no reply.
            if (outcome.data.isEmpty())
                return CliNoReply(ctx, QStringLiteral("reading the tag back"));
            // What the tag holds is printed before the comparison, so it is shown even when it
            // does not match.
            ctx.out << outcome.data << Qt::endl;
            return ReadsBack(outcome.data, data)
                       ? int(CliOk)
                       : CliFailure(ctx, CliIoFailed, QStringLiteral("the tag reads back other data than was written"));
        })(ctx);
    };
}

// rfid power|rssi [VALUE]: shows the value without one, sets it with one.
CliAction RfidLevelCommand(CLI::App &command, const QByteArray &key, int max, const char *name,
                           QString RfidParameters::*field)
{
    struct Args {
        std::optional<int> value;
        bool json = false;
    };
    auto args = std::make_shared<Args>();
    // The option pointer is kept so that --json can be declared as excluding VALUE.
    CLI::Option *value =
        command
            .add_option("VALUE", args->value,
                        QStringLiteral("0..%1; without it the current value is shown").arg(max).toStdString())
            ->check(CLI::Range(0, max));
    // Giving both --json and VALUE is a parse error: JSON output applies only to showing the
    // current value.
    command.add_flag("--json", args->json, "the current value as JSON (docs/json.md)")->excludes(value);
    // The captures are by value because the action runs after this function has returned.
    return RfidCommand([args, key, max, name, field](CliContext &ctx, const RfidGroups &groups) {
        // Setting a value reads no parameters and does not use the groups; only the outcome's
        // message is reported.
        if (args->value)
            return ReportRfid(ctx, RfidSetLevel(key, *args->value));
        const RfidParameters parameters = RfidReadParameters(groups);
        // RfidLevel turns the field's text into a level within 0..max; an empty result counts as
        // not read.
        const std::optional<int> level = RfidLevel(parameters.*field, max);
        // The order matters: an open failure comes first, since its line was already written, then
        // a valid level, and only otherwise is the value named as unread.
        const int exitCode = !parameters.opened ? int(CliOpenFailed)
                             : level            ? int(CliOk)
                                                : CliNotRead(ctx, {QLatin1String(name)});
        // The 0 is only a filler; ReportRfidValue prints it only when the exit code is 0, and then
        // the level was present.
        return ReportRfidValue(ctx, args->json, name, exitCode, level.value_or(0));
    });
}

CliAction RfidPower(CLI::App &command)
{
    // Power and RSSI share one command and differ only in the parameter key, the maximum (150 and
    // 255 in the help), the printed name and the field read back.
    return RfidLevelCommand(command, "rfid_power_level", kRfidPowerMax, "power", &RfidParameters::power);
}

CliAction RfidRssi(CLI::App &command)
{
    return RfidLevelCommand(command, "rfid_rssi_level", kRfidRssiMax, "rssi", &RfidParameters::rssi);
}

CliAction RfidVersion(CLI::App &command)
{
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "the version as JSON (docs/json.md)");
    return RfidCommand([json](CliContext &ctx, const RfidGroups &groups) {
        // The groups are copied so that the version can be asked for without changing the groups
        // that the model gave.
        RfidGroups withVersion = groups;
        withVersion.version = true;
        const RfidParameters parameters = RfidReadParameters(withVersion);
        // An empty version string counts as not read.
        const int exitCode = !parameters.opened             ? int(CliOpenFailed)
                             : parameters.version.isEmpty() ? CliNotRead(ctx, {QStringLiteral("version")})
                                                            : int(CliOk);
        return ReportRfidValue(ctx, *json, "version", exitCode, parameters.version);
    });
}

CliAction RfidCalibrateCommand(CLI::App &)
{
    // Calibration takes no options and does not use the groups; only the outcome is reported.
    return RfidCommand([](CliContext &ctx, const RfidGroups &) { return ReportRfid(ctx, RfidCalibrate()); });
}

// The registrations give the command path, a summary, the kind of target, the builder that
// receives the subcommand's CLI::App, and example lines.
const CliSubject net{QStringLiteral("net"), QStringLiteral("the printer's wired network settings")};
const CliRegistration netShow{
    {{"net", "show"},
     "DHCP, address, mask and gateway as KEY=VALUE lines that net set takes",
     CliTarget::Printer,
     NetShow,
     {"trel --port NET,10.0.0.5 --model Osprey net show", "trel --printer 1 net show --json"}}};
const CliRegistration netSet{{{"net", "set"},
                              "set DHCP and the addresses as the Ethernet dialog does",
                              CliTarget::Printer,
                              NetSet,
                              {"trel --printer 1 net set dhcp=off ip=10.0.0.5 mask=255.255.255.0 gateway=10.0.0.1",
                               "trel --printer 1 net set dhcp=on"}}};
// Discover uses CliTarget::None because it reaches printers by broadcast rather than through a
// bound row or port.
const CliRegistration discover{
    {{"discover"},
     "network printers that answer a UDP broadcast: address and name",
     CliTarget::None,
     Discover,
     {"trel discover", "trel discover --printer-discovery --broadcast 192.168.1.255 --json"}}};
const CliSubject rfid{QStringLiteral("rfid"), QStringLiteral("the printer's RFID encoder")};
const CliRegistration rfidRead{{{"rfid", "read"},
                                "read N bytes of the current label's tag",
                                CliTarget::Printer,
                                RfidRead,
                                {"trel --printer 0 rfid read 12", "trel --printer 0 rfid read 4 --json"}}};
const CliRegistration rfidWrite{
    {{"rfid", "write"},
     "write the current label's tag",
     CliTarget::Printer,
     RfidWrite,
     {"trel --printer 0 rfid write 0A1B2C", "trel --printer 0 rfid write 0A1B2C3D --verify --length 4"}}};
const CliRegistration rfidPower{{{"rfid", "power"},
                                 "the transmit power (0..150)",
                                 CliTarget::Printer,
                                 RfidPower,
                                 {"trel --printer 0 rfid power", "trel --printer 0 rfid power 120"}}};
const CliRegistration rfidRssi{{{"rfid", "rssi"},
                                "the RSSI threshold (0..255)",
                                CliTarget::Printer,
                                RfidRssi,
                                {"trel --printer 0 rfid rssi --json", "trel --printer 0 rfid rssi 80"}}};
const CliRegistration rfidVersion{{{"rfid", "version"},
                                   "the encoder's firmware version",
                                   CliTarget::Printer,
                                   RfidVersion,
                                   {"trel --port NET,10.0.0.5 --model Oak100R rfid version"}}};
const CliRegistration rfidCalibrate{{{"rfid", "calibrate"},
                                     "start the RFID calibration",
                                     CliTarget::Printer,
                                     RfidCalibrateCommand,
                                     {"trel --printer 0 rfid calibrate"}}};

} // namespace
