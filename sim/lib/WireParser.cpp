/*
 * next() parses the front of a growing buffer. In packet mode it cuts fixed-size packets unless
 * the first byte is ESC. Otherwise a byte that can start a command is tried against every command
 * form through anyCommand: the first form that completes wins, a partial match of any form waits
 * for more bytes, and a byte that nothing matches falls through to print data. Print data runs up
 * to the next byte that could start a command, so a command inside print data is still found. Each
 * form reports how many bytes it used, and they are removed from the buffer only on success.
 */
#include "lib/WireParser.h"

#include "lib/DirectCommands.h"
#include "lib/ParamBlock.h"

#include <array>

namespace sim {

namespace {

const QByteArray KvPrefix = QByteArrayLiteral("\x1B\x1C\x26\x20\x56\x31\x20");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray ProbeBytes = QByteArrayLiteral("\x1B\x1B\x08");
const QByteArray VersionQuery = QByteArrayLiteral("ZZZGETVERSION\r\n");
const QByteArray JourneyQuery = QByteArrayLiteral("ZZZGETJOURNEY\r\n");
const QByteArray BootModeQuery = QByteArrayLiteral("ZZZDFUMODE\r\n");
const QByteArray UpdateModeBytes = QByteArrayLiteral("\x1D\x75\x55\xAA");
constexpr qsizetype FirmwarePacketHead = 12; // offset, length, CRC
const QByteArray ControlCodesSwitchStandard = QByteArrayLiteral("\x02KcCC");
const QByteArray ControlCodesSwitchAlternate = QByteArrayLiteral("~KcCC");
const QByteArray BlockReadTspl = QByteArrayLiteral("ZZZCR\n");
const QByteArray BlockWriteTspl = QByteArrayLiteral("ZZZCW ");
const QByteArray BlockReadDc2 = QByteArrayLiteral("\x12\x62");
const QByteArray BlockWriteDc2 = QByteArrayLiteral("\x12\x63");
constexpr qsizetype KeyFrameTail = 4; // zone, identifier (2), length

Command makeCommand(Command::Kind kind, QByteArray name = {})
{
    Command command;
    command.kind = kind;
    command.name = std::move(name);
    return command;
}

// Every command starts with one of these bytes; anything else is print data at once.
bool canStartCommand(char byte)
{
    return byte == '\x1B' || byte == 'Z' || byte == '\x12' || byte == '\x1D' || canStartDirectCommand(byte);
}

// A default Outcome is NoMatch with nothing used, so Outcome{} means the form does not apply.
struct Outcome {
    enum State { NoMatch, NeedMore, Done } state = NoMatch;
    Command command;
    qsizetype used = 0;
};

Outcome needMore()
{
    return {Outcome::NeedMore, {}, 0};
}

Outcome done(Command command, qsizetype used)
{
    return {Outcome::Done, std::move(command), used};
}

// The outcome while the input does not start with the whole literal: no match, or wait for more.
std::optional<Outcome> withoutLiteral(QByteArrayView input, QByteArrayView literal)
{
    // Nothing is returned only when the whole literal is present, and the caller then goes on. For
    // example, "ZZZGET" against "ZZZGETVERSION\r\n" is a prefix and gives NeedMore, while "ZZZX"
    // gives NoMatch.
    if (input.size() >= literal.size())
        return input.startsWith(literal) ? std::nullopt : std::optional(Outcome{});
    return literal.startsWith(input) ? needMore() : Outcome{};
}

// "a" "b c" "d" -> a, b c, d; nothing when the text is not quoted words separated by one space.
std::optional<QList<QByteArray>> quotedWords(QByteArrayView text)
{
    QList<QByteArray> words;
    qsizetype at = 0;
    while (at < text.size()) {
        // From the second word on, exactly one space must come before the opening quote, and at++
        // steps past it.
        if (!words.isEmpty() && text[at++] != ' ')
            return std::nullopt;
        if (at >= text.size() || text[at] != '"')
            return std::nullopt;
        // A word ends at its next quote, so a word cannot hold a quote. An empty text gives an
        // empty list, which textLine refuses.
        const qsizetype close = text.indexOf('"', at + 1);
        if (close < 0)
            return std::nullopt;
        words.append(text.sliced(at + 1, close - at - 1).toByteArray());
        at = close + 1;
    }
    return words;
}

// setval "key" "value": the value runs to the line's last quote, so a value may hold quotes.
std::optional<Command> setValLine(QByteArrayView rest)
{
    const qsizetype keyEnd = rest.startsWith('"') ? rest.indexOf('"', 1) : -1;
    // Trace "k" "a"b": keyEnd is 2, the size of 9 is at least 6, the two bytes after the key are
    // space and quote, and the value is sliced(5, 3), which is a"b. "k" "" gives an empty value,
    // and "k" " is too short.
    if (keyEnd < 0 || rest.size() < keyEnd + 4 || rest.sliced(keyEnd + 1, 2) != " \"" || !rest.endsWith('"'))
        return std::nullopt;
    Command command = makeCommand(Command::Kind::SetVal, rest.sliced(1, keyEnd - 1).toByteArray());
    command.args.append(rest.sliced(keyEnd + 3, rest.size() - keyEnd - 4).toByteArray());
    return command;
}

std::optional<Command> textLine(QByteArrayView line)
{
    if (line.startsWith("setval "))
        return setValLine(line.sliced(7));
    const bool isGet = line.startsWith("getval ");
    if (!isGet && !line.startsWith("do "))
        return std::nullopt;
    auto words = quotedWords(line.sliced(isGet ? 7 : 3));
    // do takes the action and at most two arguments; getval takes only its key.
    const qsizetype maxWords = isGet ? 1 : 3;
    if (!words || words->isEmpty() || words->size() > maxWords)
        return std::nullopt;
    Command command = makeCommand(isGet ? Command::Kind::GetVal : Command::Kind::Do, words->takeFirst());
    command.args = *words;
    return command;
}

Outcome keyFrame(QByteArrayView input, qsizetype tailStart, bool isSet)
{
    if (input.size() < tailStart + KeyFrameTail)
        return needMore();
    Command command = makeCommand(isSet ? Command::Kind::SetKey : Command::Kind::GetKey);
    command.zone = static_cast<quint8>(input[tailStart]);
    // The identifier is little-endian: the bytes 0x34 0x12 give 0x1234.
    command.id = static_cast<quint8>(input[tailStart + 1]) | static_cast<quint8>(input[tailStart + 2]) << 8;
    command.length = static_cast<quint8>(input[tailStart + 3]);
    // The single length byte limits setkey data to 255 bytes; getkey carries no data after its
    // four-byte tail.
    const qsizetype end = tailStart + KeyFrameTail + (isSet ? command.length : 0);
    if (input.size() < end)
        return needMore();
    if (isSet)
        command.data = input.sliced(tailStart + KeyFrameTail, command.length).toByteArray();
    return done(std::move(command), end);
}

// The packet of do "ota": offset, length and CRC (little-endian), then length bytes.
Outcome firmwarePacket(QByteArrayView input, qsizetype at)
{
    if (input.size() < at + FirmwarePacketHead)
        return needMore();
    // The length is little-endian in bytes 4 to 7 of the head; the other head bytes are not read
    // here.
    const qsizetype length = qsizetype(quint8(input[at + 4])) | qsizetype(quint8(input[at + 5])) << 8 |
                             qsizetype(quint8(input[at + 6])) << 16 | qsizetype(quint8(input[at + 7])) << 24;
    // A too-large length is NoMatch rather than a wait, so the parser does not hold out for bytes
    // that could run to gigabytes.
    if (length > WireParser::MaxFileLength)
        return {};
    const qsizetype end = at + FirmwarePacketHead + length;
    if (input.size() < end)
        return needMore();
    Command command = makeCommand(Command::Kind::FirmwarePacket, "ota");
    // data keeps the 12-byte head together with the payload.
    command.data = input.sliced(at, end - at).toByteArray();
    return done(std::move(command), end);
}

Outcome keyValueCommand(QByteArrayView input)
{
    if (std::optional<Outcome> outcome = withoutLiteral(input, KvPrefix))
        return *outcome;
    const qsizetype lineEnd = input.indexOf(LineEnd, KvPrefix.size());
    // Without CR LF, the line is waited for until MaxLineLength bytes follow the prefix; after
    // that it is NoMatch, and so print data.
    if (lineEnd < 0)
        return input.size() - KvPrefix.size() < WireParser::MaxLineLength ? needMore() : Outcome{};
    const QByteArrayView line = input.sliced(KvPrefix.size(), lineEnd - KvPrefix.size());
    const qsizetype after = lineEnd + LineEnd.size();
    // getkey, setkey and the ota packet carry binary bytes after their line, so they are matched
    // before the text-line parser.
    if (line == "getkey" || line == "setkey")
        return keyFrame(input, after, line == "setkey");
    if (line == "do \"ota\"")
        return firmwarePacket(input, after);
    std::optional<Command> command = textLine(line);
    return command ? done(std::move(*command), after) : Outcome{};
}

Outcome fixedCommand(QByteArrayView input, QByteArrayView literal, Command::Kind kind, qsizetype payload = 0)
{
    if (std::optional<Outcome> outcome = withoutLiteral(input, literal))
        return *outcome;
    if (input.size() < literal.size() + payload)
        return needMore();
    Command command = makeCommand(kind);
    command.data = input.sliced(literal.size(), payload).toByteArray();
    return done(std::move(command), literal.size() + payload);
}

Outcome directCommand(QByteArrayView input)
{
    DirectParse parse = parseDirectCommand(input);
    switch (parse.state) {
    case DirectParse::Done:
        return done(std::move(parse.command), parse.used);
    case DirectParse::NeedMore:
        return needMore();
    case DirectParse::NoMatch:
        break;
    }
    return {};
}

// The lead byte and the choice both matter to the printer, so both travel in data.
Outcome controlCodesSwitch(QByteArrayView input, QByteArrayView literal)
{
    Outcome outcome = fixedCommand(input, literal, Command::Kind::SwitchControlCodes, 1);
    // For example, STX KcCC S gives data of STX followed by S, and ~KcCC 2 gives ~ followed by 2.
    if (outcome.state == Outcome::Done)
        outcome.command.data.prepend(literal.front());
    return outcome;
}

Outcome anyCommand(QByteArrayView input)
{
    // Every form is evaluated on the same input, which next() guarantees is non-empty. The array
    // order decides which Done wins, with the direct-way parser first.
    const std::array<Outcome, 13> outcomes{
        canStartDirectCommand(input[0]) ? directCommand(input) : Outcome{},
        keyValueCommand(input),
        fixedCommand(input, ProbeBytes, Command::Kind::Probe),
        fixedCommand(input, VersionQuery, Command::Kind::GetVersion),
        fixedCommand(input, JourneyQuery, Command::Kind::GetJourney),
        fixedCommand(input, BootModeQuery, Command::Kind::BootModeLine),
        fixedCommand(input, UpdateModeBytes, Command::Kind::UpdateModeBytes),
        controlCodesSwitch(input, ControlCodesSwitchStandard),
        controlCodesSwitch(input, ControlCodesSwitchAlternate),
        fixedCommand(input, BlockReadTspl, Command::Kind::ReadBlock),
        fixedCommand(input, BlockWriteTspl, Command::Kind::WriteBlock, paramblock::Size),
        fixedCommand(input, BlockReadDc2, Command::Kind::ReadBlock),
        fixedCommand(input, BlockWriteDc2, Command::Kind::WriteBlock, paramblock::Size),
    };
    // NeedMore from any form outranks NoMatch, so an ambiguous prefix waits. Only when all forms
    // say NoMatch is the byte taken as print data.
    Outcome result;
    for (const Outcome &outcome : outcomes) {
        if (outcome.state == Outcome::Done)
            return outcome;
        if (outcome.state == Outcome::NeedMore)
            result.state = Outcome::NeedMore;
    }
    return result;
}

} // namespace

void WireParser::append(QByteArrayView bytes)
{
    buffer_.append(bytes);
}

std::optional<Command> WireParser::next()
{
    if (buffer_.isEmpty())
        return std::nullopt;
    // In packet mode an ESC first byte ends the packet stream, and packetMode_ is cleared below.
    // Any other first byte begins a packet of exactly PacketLength bytes, which is waited for
    // until whole.
    if (packetMode_ && buffer_[0] != '\x1B') {
        if (buffer_.size() < PacketLength)
            return std::nullopt;
        Command packet = makeCommand(Command::Kind::Packet);
        packet.data = buffer_.first(PacketLength);
        buffer_.remove(0, PacketLength);
        return packet;
    }
    packetMode_ = false;
    qsizetype printData = 0;
    if (canStartCommand(buffer_[0])) {
        Outcome outcome = anyCommand(buffer_);
        if (outcome.state == Outcome::NeedMore)
            return std::nullopt;
        if (outcome.state == Outcome::Done) {
            buffer_.remove(0, outcome.used);
            return std::move(outcome.command);
        }
        // The first byte is taken as print data even though it could start a command, so the scan
        // below moves past it. Without this, the same byte would be retried on every call.
        printData = 1;
    }
    // Print data stops before the next possible command start. For example, "AB\x1BX" yields "AB"
    // now, and the ESC is tried on the next call.
    while (printData < buffer_.size() && !canStartCommand(buffer_[printData]))
        ++printData;
    Command command = makeCommand(Command::Kind::PrintData);
    command.data = buffer_.first(printData);
    buffer_.remove(0, printData);
    return command;
}

void WireParser::reset()
{
    // Packet mode is cleared too, so a new connection begins with command parsing.
    buffer_.clear();
    packetMode_ = false;
}

} // namespace sim
