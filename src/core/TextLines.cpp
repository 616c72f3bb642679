/*
 * Splits a file's bytes into lines without copying them. A leading byte-order mark fixes the code
 * unit width, newlines are searched for only at unit boundaries, and each line keeps its slice of
 * the shared buffer plus its decoded text. read() also records the format; line() encodes new
 * lines with it and join() writes the list back, with unchanged lines byte for byte.
 */
#include "core/TextLines.h"
#include "core/CodePage.h"
#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

using Encoding = TextFormat::Encoding;

struct ByteOrderMark {
    QByteArrayView bytes;
    Encoding encoding;
};

// Tried in order; the first mark that starts the file wins, and its length is skipped before the
// first line.
const ByteOrderMark ByteOrderMarks[] = {
    {"\xEF\xBB\xBF", Encoding::Utf8},
    {"\xFF\xFE", Encoding::Utf16LE},
    {"\xFE\xFF", Encoding::Utf16BE},
};

// The code unit of an ASCII character in the encoding.
QByteArray Unit(char c, Encoding encoding)
{
    // Only ASCII is asked for, so in UTF-16 the character is one byte of the unit and zero the
    // other; every other encoding gets the single byte.
    const char littleEndian[] = {c, '\0'};
    const char bigEndian[] = {'\0', c};
    switch (encoding) {
    case Encoding::Utf16LE:
        return QByteArray(littleEndian, 2);
    case Encoding::Utf16BE:
        return QByteArray(bigEndian, 2);
    default:
        return QByteArray(1, c);
    }
}

// The first unit at or after from that starts on a unit boundary counted from from.
qsizetype FindUnit(const QByteArray &bytes, qsizetype from, const QByteArray &unit)
{
    // A hit can straddle two UTF-16 code units. With from=2, a hit at 5 gives (5-2)%2=1 and is
    // skipped, and the search goes on one byte later; for one-byte units every hit counts.
    for (qsizetype at = bytes.indexOf(unit, from); at >= 0; at = bytes.indexOf(unit, at + 1))
        if ((at - from) % unit.size() == 0)
            return at;
    return -1;
}

// A line of a file without byte-order mark; neededCodePage is set when it is not UTF-8.
QString DecodeEightBit(QByteArrayView bytes, bool &neededCodePage)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    neededCodePage = true;
    return DecodeFromCodePage(bytes.toByteArray(), SystemCodePageName());
}

QString DecodeLine(QByteArrayView bytes, Encoding encoding, bool &neededCodePage)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    default:
        return DecodeEightBit(bytes, neededCodePage);
    }
}

} // namespace

QList<TextLine> TextFormat::read(const QByteArray &bytes, TextFormat &formatOut)
{
    TextFormat format;
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            format.byteOrderMark_ = mark.bytes.toByteArray();
            format.encoding_ = mark.encoding;
            break;
        }
    }
    const QByteArray newline = Unit('\n', format.encoding_);
    const QByteArray carriageReturn = Unit('\r', format.encoding_);
    bool neededCodePage = false;
    QList<TextLine> lines;
    for (qsizetype start = format.byteOrderMark_.size(); start < bytes.size();) {
        const qsizetype found = FindUnit(bytes, start, newline);
        const qsizetype end = found < 0 ? bytes.size() : found;
        // The slice first runs up to the newline. For "ab\r\n" at start 0: found 3, size 3,
        // breakSize 1; the CR check then makes size 2 and breakSize 2.
        TextLine line{{}, bytes, start, end - start, found < 0 ? 0 : newline.size()};
        if (line.bytes().endsWith(carriageReturn)) {
            line.size -= carriageReturn.size();
            line.breakSize += carriageReturn.size();
        }
        line.text = DecodeLine(line.bytes(), format.encoding_, neededCodePage);
        lines.append(std::move(line));
        // Steps past the newline, or to the end for a last line without one; a file that is empty
        // or holds only the mark gives no lines.
        start = found < 0 ? bytes.size() : found + newline.size();
    }
    // With a UTF-8 mark the flag can still be set, but the format stays UTF-8 so new lines match
    // the mark.
    if (neededCodePage && format.byteOrderMark_.isEmpty()) {
        format.encoding_ = Encoding::CodePage;
        format.codePage_ = SystemCodePageName();
    }
    // With no lines, or a first line without a break, new breaks are CR LF in the file's unit
    // width, four bytes in UTF-16.
    format.lineBreak_ = !lines.isEmpty() && !lines.first().lineBreak().isEmpty()
                            ? lines.first().lineBreak().toByteArray()
                            : carriageReturn + newline;
    formatOut = format;
    return lines;
}

QByteArray TextFormat::encode(const QString &text) const
{
    switch (encoding_) {
    case Encoding::Utf16LE:
        return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Encoding::CodePage:
        // Lines are told apart by whether they are UTF-8, so bytes that would read as other
        // UTF-8 text are no choice either.
        if (const auto bytes = EncodeToCodePageExactly(text, codePage_);
            bytes && !(QByteArrayView(*bytes).isValidUtf8() && QString::fromUtf8(*bytes) != text))
            return *bytes;
        return text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

TextLine TextFormat::line(const QString &text) const
{
    const QByteArray encoded = encode(text);
    // The new line owns a buffer holding its encoding plus the file's break, so join() writes
    // both.
    return {text, encoded + lineBreak_, 0, encoded.size(), lineBreak_.size()};
}

QByteArray TextFormat::join(const QList<TextLine> &lines) const
{
    QByteArray bytes = byteOrderMark_;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const TextLine &line = lines.at(index);
        const bool needsBreak = line.breakSize == 0 && index + 1 < lines.size();
        bytes.append(line.bytes());
        bytes.append(needsBreak ? QByteArrayView(lineBreak_) : line.lineBreak());
    }
    return bytes;
}
