#pragma once
// The names files are stored under in the printer, and the checks a chosen file's name must
// pass first.
#include "transfer/DirectPath.h"
#include <QString>

// Longest name the printers keep, in bytes of the local 8-bit encoding.
inline constexpr int kMaxStoredNameBytes = 32;

enum class NameProblem {
    None,
    TooLong,       // more than kMaxStoredNameBytes bytes
    HasSpace,      // the printers end a name at a space
    UnsafeCharacter, // a quote, a line break or another control character, or a folder separator
};

// The check every download makes of the file name (without its folder) it is given. Names
// travel inside double quotes on a command line, so a quote or a line break would end the
// name early and send the rest as a command; such names are refused like a space.
NameProblem CheckStoredName(const QString &name);
// Whether a name (a chosen file's, or one from the printer's list) can go into a command: a
// quote or a line break in it would end the command early and send the rest as another one.
bool NameSafeInCommand(const QString &name);
// As CheckStoredName, showing the message of the problem ("_Err_FileNameLength" with 33,
// "msgASCIIFileName"); true when the name passes.
bool FileNameRulePasses(const QString &name);

// The file window's length limit: names of 18 or more characters are refused, 20 or more
// when the printer takes templates in its own language other than DPL. Shows "_Error_1102"
// with the longest length allowed for "{0}" and returns false when the name is too long.
bool FileWindowNameFits(const QString &name, bool directNotDpl);

// Stored names (the file's name without its folder; "drop n" removes the last n characters,
// which keeps the point of a three-letter extension):
// general-way template: drop 3, the command set in lower case, ".prn" (abc.prn, ZPL: abc.zpl.prn)
QString GeneralTemplateName(const QString &fileName, const QString &commandSet);
// direct-way TSPL template: drop 3, "BAS"
QString DirectTemplateName(const QString &fileName);
// font: general way as chosen; ZPL and DPL drop 4; TSPL drop 3 and "ttf"
QString StoredFontName(const QString &fileName, DirectLanguage language);

// The prefix of a general-way stored name: "R_" for RAM (storage 0), "E_" for flash.
QString StoragePrefix(int storage);
