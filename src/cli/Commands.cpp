/*
 * Runs the raw single-printer commands: getkey, setkey, block, getval, setval, do, send-hex, and
 * the protocol probe for any other command word. RunCliRequest first hands caps, ports, printers
 * and run to their own handlers, sets the timing mode, and picks the port from --printer's row or
 * from the request. It then builds a temporary CliSession. The constructor binds the port, run()
 * chooses the command, and the destructor releases the device. Each method reads the global
 * LastLibStatus after its library call and turns it into a CliExit code, writing a message to err
 * on failure.
 */
#include "cli/Commands.h"
#include "cli/ModelCommands.h"
#include "comm/DevPrt.h"
#include "comm/PortDescriptor.h"
#include "comm/ProtocolProbe.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyFrames.h"
#include "protocol/KeyValue.h"
#include "protocol/ParamBlock.h"
#include <QFile>

namespace {

// A command line has no model to bind by, so it binds as the window does before a model is
// known: the library's default model word.
constexpr char kCliModelWord[] = "Jasper";
// send-hex has no reply shape of its own; wait at most this long for the bytes asked for.
constexpr int kSendHexPauseMs = 500;

// Gives upper-case hex pairs separated by single spaces, so the bytes 0x1B, 0x40 print as "1B 40",
// the same form ParseHexPairs reads back.
QString HexPairs(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Reads space-separated hex pairs, so "1b 40" gives 0x1B and 0x40, and runs of spaces are skipped.
// Empty or all-space text gives an empty array, not nullopt, so callers that need bytes must
// reject that case themselves.
std::optional<QByteArray> ParseHexPairs(const QString &text)
{
    QByteArray bytes;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = pair.toUInt(&ok, 16);
        // The size check rejects tokens of three or more digits such as "1B4", whose value would
        // not fit in one byte. Any token that fails to parse as hex rejects the whole text.
        if (!ok || pair.size() > 2)
            return std::nullopt;
        bytes.append(char(value));
    }
    return bytes;
}

class CliSession {
public:
    CliSession(const CliRequest &request, QTextStream &out, QTextStream &err)
        : r_(request), out_(out), err_(err)
    {
        // The global ProtocolType is set before the bind, so the bind sees it.
        ProtocolType = 1;
        // Binds through the descriptor's port word, with the default model word passed for both
        // model arguments.
        printer_.BindPrinter(r_.port, PortWordOf(r_.port), kCliModelWord, kCliModelWord);
    }
    // RunCliRequest only builds sessions as temporaries, so the release runs right after run()
    // returns, on every exit path.
    ~CliSession() { DevPrt_Release(); }

    // getkey, setkey and block are dispatched before the open because they check or open the port
    // themselves. Every later command, including the probe that any unmatched word reaches, needs
    // open() to succeed first.
    int run()
    {
        const QString &c = r_.command;
        // Bracketed library calls open the port themselves; the rest expect it open.
        if (c == "getkey")
            return getKey();
        if (c == "setkey")
            return setKey();
        if (c == "block")
            return r_.args[0] == "read" ? blockRead() : blockWrite();
        if (const int status = open(); status != CliOk)
            return status;
        if (c == "getval")
            return getVal();
        if (c == "setval")
            return ioResult((r_.raw ? KvSetValRaw : KvSetVal)(r_.args[0].toUtf8(), r_.args[1].toUtf8()));
        if (c == "do")
            return doAction();
        if (c == "send-hex")
            return sendHex();
        return probe();
    }

private:
    int open()
    {
        // The status is kept in LastLibStatus so later messages report it. A busy port counts as
        // opened.
        LastLibStatus = PrtLib_PortOpen(r_.port);
        if (LastLibStatus == LibOk || LastLibStatus == LibPortBusy)
            return CliOk;
        err_ << "cannot open " << r_.port << ": status " << LastLibStatus << Qt::endl;
        return CliOpenFailed;
    }

    // Bracketed calls report their own open failure through the message service; this
    // tells that case apart for the exit code.
    int checkOpenFirst()
    {
        // Opens only to learn whether the port can be opened, then closes again so the bracketed
        // call that follows finds it closed and opens it itself.
        const int status = open();
        PrtLib_PortClose();
        return status;
    }

    // Callers must have refreshed LastLibStatus first, because the failure message prints it
    // rather than anything passed in.
    int ioResult(bool failed)
    {
        if (!failed)
            return CliOk;
        err_ << r_.command << " failed: status " << LastLibStatus << Qt::endl;
        return CliIoFailed;
    }

    int getVal()
    {
        const QString text = KvGetVal(r_.args[0].toUtf8());
        // The value is printed even when the read failed. The exit code then comes from
        // LastLibStatus after KvGetVal.
        out_ << text << Qt::endl;
        return ioResult(LastLibStatus != LibOk);
    }

    int doAction()
    {
        const QByteArray action = r_.args[0].toUtf8();
        // With one argument the action runs alone. With two, BuildKvDoArgLine folds the second
        // into one line that is sent. Both use PortBracket::None because run() has already opened
        // the port.
        if (r_.args.size() == 1)
            return ioResult(KvDoWith(action, PortBracket::None));
        const QByteArray line = BuildKvDoArgLine(action, r_.args[1].toUtf8());
        return ioResult(KvSendLine(line, PortBracket::None) != KvSendResult::Sent);
    }

    int sendHex()
    {
        const auto bytes = ParseHexPairs(r_.args[0]);
        if (!bytes) {
            err_ << "send-hex: not hexadecimal byte pairs: " << r_.args[0] << Qt::endl << CliUsage();
            return CliUsageError;
        }
        LastLibStatus = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes->constData()), bytes->size());
        // A read count of 0 means write only: after a successful write the command ends with CliOk
        // without waiting or reading.
        if (LastLibStatus != LibOk || r_.readCount == 0)
            return ioResult(LastLibStatus != LibOk);
        // Waits up to kSendHexPauseMs for the asked count, then reads into a zeroed buffer of that
        // size. Only the count bytes actually read are printed, so asking for 8 and receiving 3
        // prints three pairs.
        PrtLib_AwaitReply(kSendHexPauseMs, r_.readCount);
        QByteArray reply(r_.readCount, '\0');
        int32_t count = 0;
        LastLibStatus = PrtLib_ReadData(reinterpret_cast<uint8_t *>(reply.data()), r_.readCount, &count);
        out_ << HexPairs(reply.left(count)) << Qt::endl;
        return ioResult(LastLibStatus != LibOk);
    }

    int probe()
    {
        const int code = ProbeProtocolByte();
        // The probe's code is printed even when the exchange failed.
        out_ << code << Qt::endl;
        return ioResult(LastLibStatus != LibOk);
    }

    std::optional<uint16_t> keyId()
    {
        // Prints its own usage error, so callers return CliUsageError without another message. For
        // example, 65536 or -1 is rejected.
        const auto id = ParseCliNumber(r_.args[0]);
        if (!id || *id < 0 || *id > 0xFFFF) {
            err_ << "key identifier must be 0 to 0xFFFF: " << r_.args[0] << Qt::endl << CliUsage();
            return std::nullopt;
        }
        return uint16_t(*id);
    }

    int getKey()
    {
        const auto id = keyId();
        const auto length = ParseCliNumber(r_.args[1]);
        if (!id || !length || *length < 1 || *length > kKeyValueMaxLength) {
            // A bad identifier has already been reported by keyId, so only a bad length with a
            // good identifier adds the length message. A bad identifier therefore hides a bad
            // length.
            if (id)
                err_ << "length must be 1 to 255: " << r_.args[1] << Qt::endl << CliUsage();
            return CliUsageError;
        }
        if (const int status = checkOpenFirst(); status != CliOk)
            return status;
        QByteArray bytes;
        // A negative result is a failed exchange, 0 a short answer, and positive a full one. The
        // short case still prints the bytes that arrived before exiting with CliIoFailed.
        const int got = GetKeyBytes(uint8_t(r_.zone), *id, bytes, int(*length));
        if (got < 0)
            return ioResult(true);
        out_ << HexPairs(bytes) << Qt::endl;
        if (got == 0) {
            err_ << "getkey: the printer answered fewer than " << *length << " bytes" << Qt::endl;
            return CliIoFailed;
        }
        return CliOk;
    }

    std::optional<QByteArray> setKeyValue()
    {
        // The encoding follows --valueKind. hex parses pairs, and text needs textMax between 1 and
        // kKeyValueMaxLength. byte, word, sword and long are range-checked numbers, so sword takes
        // -32768 to 32767 and word 70000 is rejected. Any other kind gives nullopt.
        if (r_.valueKind == "hex")
            return ParseHexPairs(r_.value);
        if (r_.valueKind == "text") {
            if (r_.textMax < 1 || r_.textMax > kKeyValueMaxLength)
                return std::nullopt;
            return KeyValueText(r_.value.toUtf8(), r_.textMax, r_.lower);
        }
        const auto n = ParseCliNumber(r_.value);
        if (!n)
            return std::nullopt;
        if (r_.valueKind == "byte" && *n >= 0 && *n <= 0xFF)
            return KeyValueByte(uint8_t(*n));
        if (r_.valueKind == "word" && *n >= 0 && *n <= 0xFFFF)
            return KeyValueWord(uint16_t(*n));
        if (r_.valueKind == "sword" && *n >= -32768 && *n <= 32767)
            return KeyValueSignedWord(int16_t(*n));
        if (r_.valueKind == "long" && *n >= 0 && *n <= 0xFFFFFFFFLL)
            return KeyValueLong(uint32_t(*n));
        return std::nullopt;
    }

    int setKey()
    {
        const auto id = keyId();
        if (!id)
            return CliUsageError;
        const auto value = setKeyValue();
        // Every kind is rechecked for an empty or oversized encoding, which also catches an empty
        // hex value that ParseHexPairs accepts.
        if (!value || value->isEmpty() || value->size() > kKeyValueMaxLength) {
            err_ << "setkey: value out of range for --" << r_.valueKind << ": " << r_.value << Qt::endl
                 << CliUsage();
            return CliUsageError;
        }
        // An unreachable port exits with CliOpenFailed before SetKeyBytes runs. A nonzero
        // SetKeyBytes result is an I/O failure.
        if (const int status = open(); status != CliOk)
            return status;
        return ioResult(SetKeyBytes(uint8_t(r_.zone), *id, *value) != 0);
    }

    int blockRead()
    {
        if (const int status = checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        const QString result = ReadParamBlock(block);
        // ReadParamBlock returns the text "OK" on success. Any other text is the reason, and it is
        // printed as is.
        if (result != QLatin1String("OK")) {
            err_ << "block read: " << result << Qt::endl;
            return CliIoFailed;
        }
        const QByteArray bytes(reinterpret_cast<const char *>(block.data()), int(block.size()));
        // Prints 16 pairs per line, the last line shorter when the block size is not a multiple of
        // 16.
        for (int offset = 0; offset < bytes.size(); offset += 16)
            out_ << HexPairs(bytes.mid(offset, 16)) << Qt::endl;
        return CliOk;
    }

    int blockWrite()
    {
        // The file is checked before the port is touched, so a missing or wrongly sized file is a
        // usage error with no printer traffic.
        QFile file(r_.args[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            err_ << "block write: cannot read " << r_.args[1] << Qt::endl;
            return CliUsageError;
        }
        // Reading one byte past kParamBlockSize lets a longer file show up as the wrong size. The
        // exact size is required before std::copy fills the block.
        const QByteArray bytes = file.read(kParamBlockSize + 1);
        if (bytes.size() != kParamBlockSize) {
            err_ << "block write: " << r_.args[1] << " must hold exactly 256 bytes" << Qt::endl;
            return CliUsageError;
        }
        if (const int status = checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        std::copy(bytes.begin(), bytes.end(), block.begin());
        // WriteParamBlock returns true on success, hence the negation.
        return ioResult(!WriteParamBlock(block));
    }

    const CliRequest &r_;
    QTextStream &out_;
    QTextStream &err_;
    TDevNewPrt printer_;
};

} // namespace

QString PortWordOf(const QString &descriptor)
{
    PortTarget target;
    // A descriptor that does not parse still gets "USB", so the bind goes ahead and the port layer
    // reports the fault at open.
    if (ParsePortDescriptor(descriptor, &target) != LibOk)
        return QStringLiteral("USB");
    switch (target.kind) {
    case PortKind::Network:
        return QStringLiteral("NET");
    case PortKind::Serial:
        return QStringLiteral("COM");
    case PortKind::Parallel:
        return QStringLiteral("LPT");
    case PortKind::Usb:
        break;
    }
    return QStringLiteral("USB");
}

int RunCliRequest(const CliRequest &request, QTextStream &out, QTextStream &err)
{
    if (request.command == "caps")
        return RunCapsCommand(request, out, err);
    if (request.command == "ports")
        return RunPortsCommand(out);
    if (request.command == "printers")
        return RunPrintersCommand(request, out, err);
    // Timing is set only for commands past this point; caps, ports and printers run without it.
    SetTimingMode(request.strictTiming ? TimingMode::Strict : TimingMode::Adaptive);
    if (request.command == "run")
        return RunFunctionCommand(request, out, err);
    // Without --printer the request's own port is used unchanged.
    if (!request.printer)
        return CliSession(request, out, err).run();
    // The raw commands need only the row's port: their bytes do not depend on the model.
    const std::optional<PrinterRow> row = ChosenPrinterRow(request, err);
    if (!row)
        return CliUsageError;
    // A copy of the request with only the port replaced by the row's descriptor, so the caller's
    // request stays untouched.
    CliRequest onRow = request;
    onRow.port = row->descriptor;
    return CliSession(onRow, out, err).run();
}

