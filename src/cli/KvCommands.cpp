// The key-value commands: getval, setval, do, and the raw exchanges send-hex and probe.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "comm/ProtocolProbe.h"
#include "comm/mdlPrinterLib.h"
#include "protocol/KeyValue.h"

namespace {

// send-hex has no reply shape of its own; wait at most this long for the bytes asked for.
constexpr int kSendHexPauseMs = 500;

// Keys, values and arguments travel inside double quotes on one line, so a quote or a line
// break would end them early and the rest would reach the printer as another request. The
// value is not echoed: it may be a secret.
CLI::Validator KvText()
{
    // An empty string accepts the text; any other string is the error shown, and the empty
    // description keeps the value out of the help.
    return CLI::Validator(
        [](std::string &text) -> std::string {
            // For example key"x or a value holding "\n" is refused before anything is sent.
            return text.find_first_of("\"\r\n") == std::string::npos
                       ? std::string()
                       : "cannot be sent: it holds a double quote or a line break";
        },
        "");
}

CliAction GetVal(CLI::App &command)
{
    // Shared so the option can fill it at parse time and the action can read it afterwards.
    auto key = std::make_shared<std::string>();
    command.add_option("KEY", *key, "the value's key")->required()->check(KvText());
    return [key](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            // KvGetVal leaves its outcome in LastLibStatus and LastReadCount, which are read
            // straight after it, before any other library call can change them.
            const QString reply = KvGetVal(ArgBytes(*key));
            if (LastLibStatus != LibOk)
                return port.ioResult(true, QStringLiteral("reading %1 failed").arg(ArgText(*key)));
            // Nothing read is reported as no reply rather than printed as an empty line.
            if (LastReadCount == 0)
                return CliNoReply(ctx, QStringLiteral("no value for %1").arg(ArgText(*key)));
            // The reply goes out as the bytes the printer sent.
            WriteBytes(ctx.out, reply.toLatin1());
            ctx.out << Qt::endl;
            return int(CliOk);
        });
    };
}

CliAction SetVal(CLI::App &command)
{
    struct Args {
        std::string key, value;
        bool raw = false;
    };
    auto args = std::make_shared<Args>();
    command.add_option("KEY", args->key, "the value's key")->required()->check(KvText());
    command.add_option("VALUE", args->value, "the value, sent as the bytes given")->required()->check(KvText());
    // Without --raw, KvSetVal is used; help and summary say it lower-cases the value.
    command.add_flag("--raw", args->raw, "send the value as given, not lower-cased");
    return [args](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            // Both functions take the same arguments, so either can be called through send.
            const auto send = args->raw ? KvSetValRaw : KvSetVal;
            return port.ioResult(send(ArgBytes(args->key), ArgBytes(args->value)),
                                 QStringLiteral("writing %1 failed").arg(ArgText(args->key)));
        });
    };
}

CliAction DoAction(CLI::App &command)
{
    struct Args {
        std::string action, argument;
    };
    auto args = std::make_shared<Args>();
    command.add_option("ACTION", args->action, "the action")->required()->check(KvText());
    // count() tells a missing ARG from an empty one, so do X "" still sends the argument form.
    const CLI::Option *withArgument = command.add_option("ARG", args->argument, "its argument")->check(KvText());
    return [args, withArgument](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            const QByteArray action = ArgBytes(args->action);
            const QString what = QStringLiteral("sending %1 failed").arg(ArgText(args->action));
            // Without an argument the action goes through KvDoWith; with one, BuildKvDoArgLine
            // builds the line and any result of KvSendLine other than Sent is a failure.
            if (withArgument->count() == 0)
                return port.ioResult(KvDoWith(action, PortBracket::None), what);
            const QByteArray line = BuildKvDoArgLine(action, ArgBytes(args->argument));
            return port.ioResult(KvSendLine(line, PortBracket::None) != KvSendResult::Sent, what);
        });
    };
}

CliAction SendHex(CLI::App &command)
{
    struct Args {
        std::string hex;
        int readCount = 0;
    };
    auto args = std::make_shared<Args>();
    command.add_option("BYTES", args->hex, "pairs of hexadecimal digits: \"1B 40\"")->required()->check(CliHexBytes());
    // The default 0 means write only, without waiting or reading.
    command.add_option("--read", args->readCount, "read N bytes of reply")->transform(CliNumber(0, 0xFFFF));
    return [args](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            const QByteArray bytes = *ParseHexPairs(ArgText(args->hex));
            // The status goes into LastLibStatus so the check below and ioResult see this write's
            // outcome.
            LastLibStatus = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
            // Returns here on a failed write and on a write with no --read; in the second case the
            // flag is false and the command succeeds.
            if (LastLibStatus != LibOk || args->readCount == 0)
                return port.ioResult(LastLibStatus != LibOk, QStringLiteral("sending the bytes failed"));
            // Waits up to kSendHexPauseMs for the bytes asked for; its result is not used, because
            // the read below decides.
            PrtLib_AwaitReply(kSendHexPauseMs, args->readCount);
            // Sized to --read and zero-filled; count reports how many bytes really arrived.
            QByteArray reply(args->readCount, '\0');
            int32_t count = 0;
            LastLibStatus = PrtLib_ReadData(reinterpret_cast<uint8_t *>(reply.data()), args->readCount, &count);
            if (LastLibStatus != LibOk)
                return port.ioResult(true, QStringLiteral("reading the reply failed"));
            if (count == 0)
                return CliNoReply(ctx, QStringLiteral("no reply within %1 ms").arg(kSendHexPauseMs));
            // A shorter reply is printed as it came: the printer may answer fewer bytes.
            ctx.out << HexPairs(reply.left(count)) << Qt::endl;
            return int(CliOk);
        });
    };
}

// Probe takes no arguments or options.
CliAction Probe(CLI::App &)
{
    return [](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            // The status is checked before the optional, so a failed exchange is an I/O failure
            // even when no code came back.
            const std::optional<int> code = ReadProtocolByte();
            if (LastLibStatus != LibOk)
                return port.ioResult(true, QStringLiteral("the probe failed"));
            if (!code)
                return CliNoReply(ctx, QStringLiteral("no command-language code"));
            ctx.out << *code << Qt::endl;
            return int(CliOk);
        });
    };
}

// Each registration gives the name, summary, target, builder and usage examples; all five commands
// here need a port.
const CliRegistration getval{{{"getval"},
                              "print the printer's reply to a value read",
                              CliTarget::Port,
                              GetVal,
                              {"trel --port NET,10.0.0.5 getval eth_ip"}}};
const CliRegistration setval{{{"setval"},
                              "write a value (lower-cased unless --raw)",
                              CliTarget::Port,
                              SetVal,
                              {"trel --port NET,10.0.0.5 setval eth_dhcp on",
                               "trel --port NET,10.0.0.5 setval --raw wifi_ssid Shop-Floor"}}};
const CliRegistration doAction{{{"do"},
                                "run a printer action",
                                CliTarget::Port,
                                DoAction,
                                {"trel --port NET,10.0.0.5 do calibrate_sensor"}}};
const CliRegistration sendHex{{{"send-hex"},
                               "send bytes, print what comes back as hex",
                               CliTarget::Port,
                               SendHex,
                               {"trel --port NET,10.0.0.5 send-hex \"1B 40\"",
                                "trel --port /dev/ttyUSB0,BAUDRATE_9600 send-hex \"10 04 01\" --read 1"}}};
const CliRegistration probe{{{"probe"},
                             "print the command-language code the printer reports",
                             CliTarget::Port,
                             Probe,
                             {"trel --port NET,10.0.0.5 probe"}}};

} // namespace
