/*
 * Turns what the user types into a console page into the bytes it sends, and converts a page
 * between its text and hexadecimal forms without touching the window. Key filters run on each
 * keystroke and the clamps run on leaving a field. PageBytes picks the text or hex path, and each
 * path swaps DPL placeholders only when the mode is active and a control set was reported. The hex
 * path splits on spaces after normalising separators and stops at the first non-hex piece,
 * returning an error record instead of bytes. ReceivedDump formats incoming bytes in rows of 16
 * for display.
 */
#include "service/ConsoleBytes.h"
#include "transfer/ByteHex.h"
#include <QRegularExpression>
#include <algorithm>

namespace {

// Both key filters accept these keys before looking at the typed text, so Backspace, Enter and
// Delete get through even though they type no digit.
bool IsEditingKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete;
}

int FieldNumber(const QString &field)
{
    bool ok = false;
    // Text that toInt cannot read, an empty field included, counts as 0, so ClampInterval turns it
    // into 100 and ClampReceiveLength into 1.
    const int value = field.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Takes the text by value and edits that copy. Without an active DPL mode and a reported set, the
// text comes back untouched and any placeholders stay literal.
QByteArray ReplacePlaceholders(QByteArray text, const ConsoleDpl &dpl, bool asHex)
{
    if (!dpl.active || !dpl.set)
        return text;
    const DplControlChars chars = DplCharsOf(*dpl.set);
    for (const DplPlaceholder &placeholder : DplPlaceholders()) {
        // The pointer-to-member picks this placeholder's character out of the current set. In hex
        // mode it is inserted as its hex digits, so it is parsed like any other hex piece.
        const char c = chars.*placeholder.member;
        text.replace(placeholder.text, asHex ? BytesToHex(QByteArrayView(&c, 1)).toLatin1() : QByteArray(1, c));
    }
    return text;
}

bool IsHexPiece(const QByteArray &piece)
{
    // The pattern is anchored and compiled once, so the whole piece must be hex digits; "1G"
    // fails.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return hex.match(QLatin1String(piece)).hasMatch();
}

} // namespace

bool HexPageAcceptsKey(int key, const QString &text)
{
    if (IsEditingKey(key))
        return true;
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    // Only a single typed character passes, which is a space as separator or a hex digit in either
    // letter case.
    return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool NumberFieldAcceptsKey(int key, const QString &text)
{
    // isDigit is also true for non-ASCII decimal digits, so the < 0x80 test limits input to
    // '0'..'9'.
    return IsEditingKey(key) || (text.size() == 1 && text.front().isDigit() && text.front().unicode() < 0x80);
}

int ClampInterval(const QString &field)
{
    return std::max(FieldNumber(field), kConsoleMinIntervalMs);
}

int ClampReceiveLength(const QString &field)
{
    // Example: "300" gives 256, "-5" gives 1 and "abc" gives 1.
    return std::clamp(FieldNumber(field), 1, kConsoleMaxReceiveLength);
}

QByteArray PageToHex(const QByteArray &commandText, const ConsoleDpl &dpl)
{
    return dpl.active ? QByteArray() : BytesToHexSpaced(commandText).toLatin1();
}

QByteArray PageToText(const QByteArray &hexPage, const ConsoleDpl &dpl)
{
    if (dpl.active || hexPage.isEmpty())
        return {};
    QList<QByteArray> pieces = hexPage.split(' ');
    // Without this, "41 42 " would split into three pieces, and the empty one after the final
    // space would add another character.
    if (hexPage.endsWith(' '))
        pieces.removeLast();
    QByteArray text;
    for (const QByteArray &piece : pieces)
        text += char(HexToInt(QString::fromLatin1(piece)) & 0xFF);
    return text;
}

ConsoleBytes TextPageBytes(const QByteArray &commandText, const ConsoleDpl &dpl)
{
    return {ReplacePlaceholders(commandText, dpl, false), {}};
}

ConsoleBytes HexPageBytes(const QByteArray &hexPage, const ConsoleDpl &dpl)
{
    QByteArray text = hexPage;
    // The replacements chain in order on the same array: "0x41,0x42\r\n43" becomes "41,42\r\n43",
    // then "41,42 43", then "41 42 43".
    text.replace("0x", "").replace("\r\n", " ").replace(',', ' ');
    text = ReplacePlaceholders(text.trimmed(), dpl, true);
    ConsoleBytes result;
    int index = 0;
    for (const QByteArray &piece : text.split(' ')) {
        // Empty pieces from doubled spaces are skipped and do not advance index, so badIndex
        // counts only real pieces.
        if (piece.isEmpty())
            continue;
        if (!IsHexPiece(piece)) {
            // A byte the user did not mean is worse than none: nothing of the page goes out.
            result.bytes.clear();
            result.error = QStringLiteral("Command Error!%1|%2").arg(index).arg(QString::fromLatin1(piece));
            result.badIndex = index;
            result.badPiece = piece;
            return result;
        }
        result.bytes += char(HexToInt(QString::fromLatin1(piece)) & 0xFF);
        ++index;
    }
    return result;
}

ConsoleBytes PageBytes(const QByteArray &page, bool hexMode, const ConsoleDpl &dpl)
{
    return hexMode ? HexPageBytes(page, dpl) : TextPageBytes(page, dpl);
}

QByteArray WithCrLfLineEnds(const QByteArray &commandText)
{
    if (commandText.isEmpty())
        return {};
    QByteArray lines = commandText;
    // Folding existing CR LF to LF first keeps the last replace from producing CR CR LF. Example:
    // "A\r\nB" becomes "A\nB", then "A\nB\n", then "A\r\nB\r\n".
    lines.replace("\r\n", "\n");
    if (!lines.endsWith('\n'))
        lines += '\n';
    return lines.replace("\n", "\r\n");
}

QString ReceivedDump(QByteArrayView bytes, qsizetype firstOffset)
{
    constexpr qsizetype kPerLine = 16;
    QString dump;
    for (qsizetype start = 0; start < bytes.size(); start += kPerLine) {
        // The last row takes whatever is left, which can be fewer than 16 bytes.
        const QByteArrayView line = bytes.sliced(start, std::min(kPerLine, bytes.size() - start));
        QString text;
        // Bytes of 0x80 and above fail the test whether char is signed or not, so they show as
        // ".".
        for (const char c : line)
            text += c >= 0x20 && c < 0x7F ? QChar(QLatin1Char(c)) : QChar(u'.');
        // The offset is zero-padded to at least four hex digits. The hex column is left-aligned to
        // 47 characters (16 × 3 − 1), so a short last row's text column lines up with the full
        // rows.
        dump += QStringLiteral("%1  %2  %3\n")
                    .arg(firstOffset + start, 4, 16, QChar(u'0'))
                    .arg(BytesToHexSpaced(line).trimmed().toUpper(), -int(kPerLine * 3 - 1))
                    .arg(text);
    }
    return dump;
}

QByteArray PlaceholderInsertText(const DplPlaceholder &placeholder, DplControlSet set, bool hexMode)
{
    if (!hexMode)
        return placeholder.text;
    // In hex mode the insert is the set's own character for this placeholder, shown as hex with
    // its trailing space.
    const char c = DplCharsOf(set).*placeholder.member;
    return BytesToHexSpaced(QByteArrayView(&c, 1)).toLatin1();
}
