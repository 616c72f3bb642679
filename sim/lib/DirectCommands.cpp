/*
 * Recognises a stored-file command of TSPL, ZPL or DPL at the start of a byte buffer and turns it
 * into a Command. parseDirectCommand picks parsers by the first byte. Each parser returns NoMatch
 * when the bytes cannot be its command, NeedMore when they are a prefix that may still become one,
 * or Done with the command and the count of bytes it used. Helpers return either a position or
 * such an outcome in a std::variant, which every parser hands straight back, and their length
 * limits turn endless input into NoMatch instead of waiting forever.
 */
#include "lib/DirectCommands.h"

#include <array>
#include <optional>
#include <variant>

namespace sim {

namespace {

// Longest name a parser waits for before it gives up with NoMatch.
constexpr qsizetype MaxNameLength = 256;
const QByteArray Crlf = QByteArrayLiteral("\r\n");

// A value-initialised DirectParse is NoMatch with no command and nothing used; firstOf relies on
// that as its starting point.
DirectParse noMatch()
{
    return {};
}

DirectParse needMore()
{
    return {DirectParse::NeedMore, {}, 0};
}

DirectParse done(Command::Kind kind, QByteArray name, QList<QByteArray> args, QByteArray data, qsizetype used)
{
    Command command;
    command.kind = kind;
    command.name = std::move(name);
    command.args = std::move(args);
    command.data = std::move(data);
    return {DirectParse::Done, std::move(command), used};
}

// NoMatch or NeedMore while the input does not start with the whole literal.
std::optional<DirectParse> withoutLiteral(QByteArrayView input, QByteArrayView literal)
{
    // With literal "RUN \"": input "RUN \"A" passes (nullopt), "RU" is NeedMore, and "RX" or "RUX"
    // is NoMatch.
    if (input.size() >= literal.size())
        return input.startsWith(literal) ? std::nullopt : std::optional(noMatch());
    return literal.startsWith(input) ? needMore() : noMatch();
}

// The position of end at or after from; NeedMore while it may still come, NoMatch beyond limit.
std::variant<qsizetype, DirectParse> find(QByteArrayView input, QByteArrayView end, qsizetype from, qsizetype limit)
{
    const qsizetype at = input.indexOf(end, from);
    // A terminator found more than limit bytes past from counts as absent. With more than limit
    // bytes already there it can no longer come in time, e.g. limit 256 and 300 bytes without a
    // quote give NoMatch, while 100 bytes give NeedMore.
    if (at >= 0 && at - from <= limit)
        return at;
    return input.size() - from > limit ? noMatch() : needMore();
}

// The position of the first of the bytes at or after from; NeedMore or NoMatch as find.
std::variant<qsizetype, DirectParse> findAny(QByteArrayView input, QByteArrayView bytes, qsizetype from, qsizetype limit)
{
    for (qsizetype at = from; at < input.size() && at - from <= limit; ++at)
        if (bytes.contains(input[at]))
            return at;
    return input.size() - from > limit ? noMatch() : needMore();
}

// The DPL control characters a command starts with and the ones that may end its name. The
// printer is switched between the standard set and two alternate ones, which share their SOH
// and STX and differ in CR ("\r" or "|"), so an alternate name ends at whichever comes first.
struct DplLead {
    char soh, stx;
    QByteArrayView crs;
};
constexpr DplLead DplStandard{'\x01', '\x02', "\r"};
constexpr DplLead DplAlternate{'^', '~', "\r|"};

// The first outcome that is done, the one that used least when several are (a shorter parse
// ends at the first terminator); otherwise NeedMore when one of them may still match.
DirectParse firstOf(std::initializer_list<DirectParse> outcomes)
{
    DirectParse result;
    for (const DirectParse &outcome : outcomes) {
        // A Done beats any NeedMore even when the NeedMore came first, and among several Done
        // outcomes the one with fewer used bytes wins.
        if (outcome.state == DirectParse::Done && (result.state != DirectParse::Done || outcome.used < result.used))
            result = outcome;
        else if (outcome.state == DirectParse::NeedMore && result.state == DirectParse::NoMatch)
            result.state = DirectParse::NeedMore;
    }
    return result;
}

// A decimal number up to the separator; NeedMore or NoMatch as find.
std::variant<std::pair<qsizetype, qsizetype>, DirectParse> numberUntil(QByteArrayView input, char separator,
                                                                       qsizetype from)
{
    // At most 12 digits before the separator. The result pairs the value with the position just
    // after the separator, e.g. "3,xyz" from 0 gives (3, 2). An empty or non-numeric field, a
    // negative value or one above MaxFileLength is NoMatch.
    const auto end = find(input, QByteArrayView(&separator, 1), from, 12);
    if (const auto *outcome = std::get_if<DirectParse>(&end))
        return *outcome;
    const qsizetype at = std::get<qsizetype>(end);
    bool ok = false;
    const qsizetype value = input.sliced(from, at - from).toLongLong(&ok);
    if (!ok || value < 0 || value > WireParser::MaxFileLength)
        return noMatch();
    return std::pair{value, at + 1};
}

// DOWNLOAD E,"name",size,<size bytes>  or  DOWNLOAD E,"name"\r\n<bytes>\r\nEOP\r\n
DirectParse tsplDownload(QByteArrayView input)
{
    static const QByteArray literal = QByteArrayLiteral("DOWNLOAD E,\"");
    if (auto outcome = withoutLiteral(input, literal))
        return *outcome;
    const auto nameEnd = find(input, "\"", literal.size(), MaxNameLength);
    if (const auto *outcome = std::get_if<DirectParse>(&nameEnd))
        return *outcome;
    const qsizetype quote = std::get<qsizetype>(nameEnd);
    const QByteArray name = input.sliced(literal.size(), quote - literal.size()).toByteArray();
    // Both bytes after the closing quote must be present to tell the size form (",") from the line
    // form (CRLF).
    if (input.size() < quote + 3)
        return needMore();
    // Example: DOWNLOAD E,"A.BAS",3,xyz has its quote at 17, the size at 19 and the data from 21,
    // so it uses 24 bytes and is stored as "labels".
    if (input[quote + 1] == ',') {
        const auto size = numberUntil(input, ',', quote + 2);
        if (const auto *outcome = std::get_if<DirectParse>(&size))
            return *outcome;
        const auto [length, dataStart] = std::get<std::pair<qsizetype, qsizetype>>(size);
        if (input.size() < dataStart + length)
            return needMore();
        return done(Command::Kind::StoreFile, name, {tsplKindOf(name)}, input.sliced(dataStart, length).toByteArray(),
                    dataStart + length);
    }
    if (input.sliced(quote + 1, 2) != Crlf)
        return noMatch();
    static const QByteArray eop = QByteArrayLiteral("\r\nEOP\r\n");
    // In the line form the data is everything up to the first CRLF EOP CRLF, at most MaxFileLength
    // bytes; that terminator is counted as used but not kept.
    const auto end = find(input, eop, quote + 3, WireParser::MaxFileLength);
    if (const auto *outcome = std::get_if<DirectParse>(&end))
        return *outcome;
    const qsizetype at = std::get<qsizetype>(end);
    return done(Command::Kind::StoreFile, name, {tsplKindOf(name)}, input.sliced(quote + 3, at - quote - 3).toByteArray(),
                at + eop.size());
}

// A line of one literal and a quoted name: KILL E,"name"  RUN "name"
DirectParse tsplNameLine(QByteArrayView input, QByteArrayView literal, Command::Kind kind)
{
    if (auto outcome = withoutLiteral(input, literal))
        return *outcome;
    const auto end = find(input, "\"\r\n", literal.size(), MaxNameLength);
    if (const auto *outcome = std::get_if<DirectParse>(&end))
        return *outcome;
    const qsizetype at = std::get<qsizetype>(end);
    // The name is everything between the literal and the closing quote plus CRLF; the arguments
    // are one empty entry, and used covers the CRLF.
    return done(kind, input.sliced(literal.size(), at - literal.size()).toByteArray(), {{}}, {}, at + 3);
}

DirectParse tsplList(QByteArrayView input)
{
    static const QByteArray literal = QByteArrayLiteral("~!F\r\n");
    if (auto outcome = withoutLiteral(input, literal))
        return *outcome;
    return done(Command::Kind::ListFiles, {}, {ListingTspl}, {}, literal.size());
}

// ~DGE:name,total,row,<2 x total hex>   ~DSE:name,size,<2 x size hex>
DirectParse zplStore(QByteArrayView input, QByteArrayView literal, bool graphic)
{
    if (auto outcome = withoutLiteral(input, literal))
        return *outcome;
    const auto nameEnd = find(input, ",", literal.size(), MaxNameLength);
    if (const auto *outcome = std::get_if<DirectParse>(&nameEnd))
        return *outcome;
    const qsizetype comma = std::get<qsizetype>(nameEnd);
    const auto total = numberUntil(input, ',', comma + 1);
    if (const auto *outcome = std::get_if<DirectParse>(&total))
        return *outcome;
    // Not const, because for ~DG the row field is skipped by moving dataStart past it; the row
    // value itself is not kept.
    auto [length, dataStart] = std::get<std::pair<qsizetype, qsizetype>>(total);
    if (graphic) {
        const auto row = numberUntil(input, ',', dataStart);
        if (const auto *outcome = std::get_if<DirectParse>(&row))
            return *outcome;
        dataStart = std::get<std::pair<qsizetype, qsizetype>>(row).second;
    }
    // total counts decoded bytes, so twice as many hex characters must arrive:
    // ~DGE:LOGO.GRF,4,1,A0B1C2D3 has its hex at 18..25 and uses 26 bytes.
    if (input.size() < dataStart + 2 * length)
        return needMore();
    const QByteArray hex = input.sliced(dataStart, 2 * length).toByteArray();
    return done(Command::Kind::StoreFile, input.sliced(literal.size(), comma - literal.size()).toByteArray(),
                {graphic ? "bitmaps" : "fonts"}, QByteArray::fromHex(hex), dataStart + 2 * length);
}

// ^XA ... ^XZ: a directory (^HWE:*.GRF or *.FNT), deletes (^IDE:name) or a recall (^XGE:name).
// Other jobs are print data.
DirectParse zplJob(QByteArrayView input)
{
    if (auto outcome = withoutLiteral(input, "^XA"))
        return *outcome;
    const auto end = find(input, "^XZ", 3, WireParser::MaxLineLength);
    if (const auto *outcome = std::get_if<DirectParse>(&end))
        return *outcome;
    const qsizetype at = std::get<qsizetype>(end);
    const QByteArrayView job = input.sliced(3, at - 3);
    const qsizetype used = at + 3;
    // The checks run in this order, so a job holding a directory request is a listing even if it
    // also recalls or deletes.
    if (job.contains("^HWE:*.GRF"))
        return done(Command::Kind::ListFiles, {}, {ListingZplGraphics}, {}, used);
    if (job.contains("^HWE:*.FNT"))
        return done(Command::Kind::ListFiles, {}, {ListingZplFonts}, {}, used);
    // A recall needs ^FS after the name; without one the job falls through to the delete and print
    // checks.
    if (const qsizetype recall = job.indexOf("^XGE:"); recall >= 0) {
        const qsizetype nameEnd = job.indexOf("^FS", recall);
        if (nameEnd > recall)
            return done(Command::Kind::RunFile, job.sliced(recall + 5, nameEnd - recall - 5).toByteArray(), {}, {}, used);
    }
    // Deletes: one command per name, all in this job's data.
    QList<QByteArray> names;
    // Each ^IDE: name runs to the next CRLF or to the end of the job; the names go into args and
    // the command's own name stays empty.
    for (qsizetype from = job.indexOf("^IDE:"); from >= 0; from = job.indexOf("^IDE:", from + 5)) {
        const qsizetype nameEnd = job.indexOf(Crlf, from);
        names.append(job.sliced(from + 5, (nameEnd < 0 ? job.size() : nameEnd) - from - 5).toByteArray());
    }
    if (names.isEmpty())
        return done(Command::Kind::PrintData, {}, {}, input.first(used).toByteArray(), used);
    return done(Command::Kind::DeleteFile, {}, names, {}, used);
}

// SOH D STX IEB name CR <BMP file>   SOH D STX iET id name CR <8 hex digits> <bytes>
DirectParse dplStore(QByteArrayView input, const DplLead &lead)
{
    // Both literals are five bytes long, so picture.size() is also where a font name starts.
    const QByteArray picture = QByteArray(1, lead.soh) + 'D' + lead.stx + "IEB";
    const QByteArray font = QByteArray(1, lead.soh) + 'D' + lead.stx + "iET";
    const std::optional<DirectParse> asPicture = withoutLiteral(input, picture);
    const std::optional<DirectParse> asFont = withoutLiteral(input, font);
    // Both optionals are set only when neither literal is fully there; the result is NeedMore if
    // the input is still a prefix of either.
    if (asPicture && asFont) // neither literal is there (yet)
        return asPicture->state == DirectParse::NeedMore || asFont->state == DirectParse::NeedMore ? needMore()
                                                                                                   : noMatch();
    const bool isPicture = !asPicture;
    const auto nameEnd = findAny(input, lead.crs, picture.size(), MaxNameLength);
    if (const auto *outcome = std::get_if<DirectParse>(&nameEnd))
        return *outcome;
    const qsizetype cr = std::get<qsizetype>(nameEnd);
    const QByteArray name = input.sliced(picture.size(), cr - picture.size()).toByteArray();
    qsizetype dataStart = cr + 1;
    qsizetype length = 0;
    if (isPicture) {
        if (input.size() < dataStart + 6)
            return needMore();
        const auto byte = [&](qsizetype i) { return qsizetype(quint8(input[dataStart + i])); };
        // A picture is a whole BMP file whose header holds its total size, little-endian, in bytes
        // 2..5; bytes 'B','M',0x36,0x01,0,0 give 310 bytes, counted from the byte after CR.
        length = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
    } else {
        if (input.size() < dataStart + 8)
            return needMore();
        bool ok = false;
        // A font gives its length as 8 hex digits, e.g. "00000010" is 16 bytes, and its data
        // starts right after them.
        length = input.sliced(dataStart, 8).toLongLong(&ok, 16);
        if (!ok)
            return noMatch();
        dataStart += 8;
    }
    if (length > WireParser::MaxFileLength)
        return noMatch();
    if (input.size() < dataStart + length)
        return needMore();
    return done(Command::Kind::StoreFile, name, {isPicture ? "bitmaps" : "fonts"},
                input.sliced(dataStart, length).toByteArray(), dataStart + length);
}

// STX WG / STX WF (directories), STX xEG name CR / STX xE name CR (deletes)
DirectParse dplCommand(QByteArrayView input, const DplLead &lead)
{
    if (input[0] != lead.stx)
        return noMatch();
    // With fewer than three bytes, only a W or x (or nothing yet) after STX can still become a
    // command.
    if (input.size() < 3)
        return input.size() < 2 || input[1] == 'W' || input[1] == 'x' ? needMore() : noMatch();
    if (input[1] == 'W' && (input[2] == 'G' || input[2] == 'F'))
        return done(Command::Kind::ListFiles, {}, {input[2] == 'G' ? ListingDplGraphics : ListingDplFonts}, {}, 3);
    if (input[1] != 'x' || input[2] != 'E')
        return noMatch();
    const auto end = findAny(input, lead.crs, 3, MaxNameLength);
    if (const auto *outcome = std::get_if<DirectParse>(&end))
        return *outcome;
    const qsizetype at = std::get<qsizetype>(end);
    // STX xEG name is a picture delete and STX xE name a font delete; STX xEGLOGO CR names LOGO
    // under "bitmaps" and uses 9 bytes.
    const bool picture = input.size() > 3 && input[3] == 'G';
    const qsizetype nameStart = picture ? 4 : 3;
    return done(Command::Kind::DeleteFile, input.sliced(nameStart, at - nameStart).toByteArray(),
                {picture ? "bitmaps" : "fonts"}, {}, at + 1);
}

} // namespace

bool canStartDirectCommand(char byte)
{
    // Exactly the first bytes that parseDirectCommand's switch handles; the two must change
    // together.
    return byte == 'D' || byte == 'K' || byte == 'R' || byte == '~' || byte == '^' || byte == '\x01' || byte == '\x02';
}

QByteArray tsplKindOf(const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    if (upper.endsWith(".BMP"))
        return "bitmaps";
    if (upper.endsWith(".BAS"))
        return "labels";
    return "fonts";
}

DirectParse parseDirectCommand(QByteArrayView input)
{
    if (input.isEmpty())
        return needMore();
    switch (input[0]) {
    case 'D':
        return tsplDownload(input);
    case 'K':
        return tsplNameLine(input, "KILL E,\"", Command::Kind::DeleteFile);
    case 'R':
        return tsplNameLine(input, "RUN \"", Command::Kind::RunFile);
    // '~' can open a TSPL listing, a ZPL store or, in the alternate DPL set, STX; '^' can open a
    // ZPL job or the alternate SOH. firstOf decides between the candidates.
    case '~':
        return firstOf({tsplList(input), zplStore(input, "~DGE:", true), zplStore(input, "~DSE:", false),
                        dplCommand(input, DplAlternate)});
    case '^':
        return firstOf({zplJob(input), dplStore(input, DplAlternate)});
    case '\x01':
        return dplStore(input, DplStandard);
    case '\x02':
        return dplCommand(input, DplStandard);
    default:
        return noMatch();
    }
}

} // namespace sim
