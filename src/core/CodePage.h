#pragma once
// The system's 8-bit code page: the encoding older programs wrote their text files in and
// receipt printers print in.
#include <QByteArray>
#include <QString>
#include <optional>

// The code page as Windows chooses it from the locale: zh_CN "GBK", zh_TW "BIG5", Japanese
// "SHIFT_JIS", Korean "EUC-KR", Russian "CP1251", anything else "CP1252".
QString SystemCodePageName();

// The conversion name of a Windows code page number (65001 "UTF-8", 936 "CP936", ...).
QString CodePageNameForNumber(int number);

// text in the code page; a character the code page lacks becomes "?", as the Windows
// conversion makes it. An unknown code page gives Latin-1 with the same rule.
QByteArray EncodeToCodePage(const QString &text, const QString &codePage);
// As EncodeToCodePage, but nullopt when the code page lacks a character of text.
std::optional<QByteArray> EncodeToCodePageExactly(const QString &text, const QString &codePage);
// bytes read in the code page; a byte (or sequence) it does not define becomes U+FFFD. An
// unknown code page reads as Latin-1.
QString DecodeFromCodePage(const QByteArray &bytes, const QString &codePage);
// A text file as its writer meant it: by its byte-order mark (UTF-8, UTF-16, UTF-32), as UTF-8
// when every byte sequence is valid UTF-8, else in the fallback code page.
QString DecodeTextFile(const QByteArray &bytes, const QString &fallbackCodePage);
