#pragma once
// What the command console does with the text of a page, without the window: the keys a page
// and the number fields accept, the fields' limits, the conversion of a page between text and
// hexadecimal, and the bytes a page sends. Page texts here are the 8-bit command texts (the
// page in the system code page); the window converts.
#include "transfer/DplControlCodes.h"
#include <QByteArray>
#include <QString>
#include <optional>

// Limits of the interval and receive-length fields.
inline constexpr int kConsoleMinIntervalMs = 100;
inline constexpr int kConsoleMaxIntervalDigits = 6;
inline constexpr int kConsoleMaxReceiveLength = 256;
inline constexpr int kConsoleMaxReceiveDigits = 3;
inline constexpr int kConsoleDefaultIntervalMs = 1000;
inline constexpr int kConsoleDefaultReceiveLength = 256;

// A key typed into a page in hexadecimal mode: Backspace, Enter, Delete, space and hex digits.
// key is the Qt key code, text the character it types.
bool HexPageAcceptsKey(int key, const QString &text);
// A key typed into the interval or receive-length field: digits, Backspace, Enter, Delete.
bool NumberFieldAcceptsKey(int key, const QString &text);
// The fields' values on leaving them: empty counts as 0; an interval below 100 becomes 100; a
// receive length above 256 becomes 256 and one of 0 or less becomes 1.
int ClampInterval(const QString &field);
int ClampReceiveLength(const QString &field);

// The DPL printer (in DPL mode) and the control-character set it reported. Inactive for every
// other printer.
struct ConsoleDpl {
    bool active = false;
    std::optional<DplControlSet> set;
};

// A page converted for the other data type. For the DPL printer in DPL mode the page is emptied
// instead (its placeholders do not survive the conversion). To text: each piece between single
// spaces is one character (an empty piece inside the text is character 0; the space that ends
// the last pair starts no piece).
QByteArray PageToHex(const QByteArray &commandText, const ConsoleDpl &dpl);
QByteArray PageToText(const QByteArray &hexPage, const ConsoleDpl &dpl);

// The bytes a page sends, or the reason it sends nothing.
struct ConsoleBytes {
    QByteArray bytes;
    QString error; // "Command Error!" with the bad piece's index, "|" and the piece
    int badIndex = -1;     // the piece that is not hexadecimal: its index from 0
    QByteArray badPiece{}; // and its text
    bool ok() const { return error.isEmpty(); }
};
// Text mode: the command text; for the DPL printer in DPL mode the placeholders ("<STX>", ...)
// become the characters of the current set first.
ConsoleBytes TextPageBytes(const QByteArray &commandText, const ConsoleDpl &dpl);
// Hexadecimal mode: "0x" removed, CR LF and "," become spaces, the text trimmed, placeholders
// (DPL mode) replaced by their two hex digits, then every piece between spaces is one byte,
// the low 8 bits of its value ("1234" sends 34). A piece that is not hexadecimal sends nothing.
ConsoleBytes HexPageBytes(const QByteArray &hexPage, const ConsoleDpl &dpl);
ConsoleBytes PageBytes(const QByteArray &page, bool hexMode, const ConsoleDpl &dpl);

// A text page as a printer reads command lines: every line, the last one too, ends with CR LF
// (the page holds bare line feeds). An empty page stays empty.
QByteArray WithCrLfLineEnds(const QByteArray &commandText);

// Received bytes for people: lines of 16 bytes, each with the offset of its first byte (from
// firstOffset, four or more hexadecimal digits), the bytes in hexadecimal and the printable
// ones as text ("." for the others); every line ends with a line feed.
QString ReceivedDump(QByteArrayView bytes, qsizetype firstOffset);

// What an insert button puts at the caret: the character's two hex digits and a space in hex
// mode, the placeholder's own text in text mode. placeholder is one of DplPlaceholders().
QByteArray PlaceholderInsertText(const DplPlaceholder &placeholder, DplControlSet set, bool hexMode);
