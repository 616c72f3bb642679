#pragma once
// Byte and hexadecimal routines shared by the transfers, the command console and the parameter
// windows. Bytes are shown and typed as upper-case hexadecimal; texts made from bytes are
// Latin-1, which maps every byte to one character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// Each byte as two upper-case hex digits followed by one space ("1B 40 ").
QString BytesToHexSpaced(QByteArrayView bytes);
// Each byte as two upper-case hex digits, no separator ("1B40").
QString BytesToHex(QByteArrayView bytes);
// The same digits appended to a byte array (wire forms carry hexadecimal data).
void AppendHexUpper(QByteArray &target, QByteArrayView bytes);

// The characters of the first n bytes, stopping before the first byte of value 32 or less
// (printers pad their fixed-size replies with spaces or zeros).
QString BytesToText(QByteArrayView bytes, qsizetype n);
// The same from position start; empty when start is negative or start + n goes beyond the bytes.
QString BytesToTextAt(QByteArrayView bytes, qsizetype start, qsizetype n);
// Writes the text's characters as bytes from the start of target, growing it when it is
// shorter and keeping what lies beyond; false (target untouched) for an empty text.
bool TextToBytes(const QString &text, QByteArray &target);

// "0".."9" give 0..9, "A".."F" give 10..15, anything else 0.
int HexCharValue(QChar c);
// Trims spaces, upper-cases and reads the rest as hexadecimal, the last character being the
// units; characters that are not hex digits count as 0. Wraps beyond 64 bits.
quint64 HexToInt(const QString &text);
// The pieces between separators; the last piece is included even when empty.
QStringList SplitString(const QString &text, const QString &separator);

// The whole file; nothing when it cannot be opened (it may have gone since it was chosen).
std::optional<QByteArray> ReadFileBytes(const QString &path);
// The file's size in bytes; -1 when it does not exist.
qint64 GetFileSizeOf(const QString &path);
