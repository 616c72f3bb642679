/*
 * Checks the name of a file before it is sent to a printer, and derives the name it is stored
 * under. CheckStoredName tests byte length, then spaces, then unsafe characters, and stops at the
 * first problem it finds. FileNameRulePasses turns that result into a shown message. The name
 * builders cut a fixed number of trailing characters with Drop and append a new ending.
 */
#include "transfer/StoredNames.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"

namespace {

// A text shorter than count gives an empty string instead of a negative length: Drop("ab", 3) is
// "".
QString Drop(const QString &text, int count)
{
    return text.left(qMax<qsizetype>(0, text.size() - count));
}

bool IsUnsafe(QChar c)
{
    // Refuses control characters below space, DEL, the double quote, and both folder separators.
    return c.unicode() < 0x20 || c == u'"' || c == u'/' || c == u'\\' || c.unicode() == 0x7F;
}

} // namespace

NameProblem CheckStoredName(const QString &name)
{
    // Counted in local 8-bit bytes, so 20 characters of two bytes each are 40 bytes and fail. A
    // name that is both too long and has a space reports TooLong only.
    if (name.toLocal8Bit().size() > kMaxStoredNameBytes)
        return NameProblem::TooLong;
    if (name.contains(u' '))
        return NameProblem::HasSpace;
    if (!NameSafeInCommand(name))
        return NameProblem::UnsafeCharacter;
    return NameProblem::None;
}

bool NameSafeInCommand(const QString &name)
{
    // An empty name is not safe, so CheckStoredName reports an empty name as UnsafeCharacter.
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), IsUnsafe);
}

bool FileNameRulePasses(const QString &name)
{
    switch (CheckStoredName(name)) {
    case NameProblem::None:
        return true;
    case NameProblem::TooLong:
        // Shows the first refused length: 33 for the limit of 32.
        ShowError(LangText(QStringLiteral("_Err_FileNameLength")).replace(u"%d"_qs, QString::number(kMaxStoredNameBytes + 1)));
        return false;
    case NameProblem::HasSpace:
    case NameProblem::UnsafeCharacter:
        break;
    }
    ShowError(LangText(QStringLiteral("msgASCIIFileName")));
    return false;
}

bool FileWindowNameFits(const QString &name, bool directNotDpl)
{
    // A name is refused at limit characters, counted in UTF-16 units rather than bytes: 19 is the
    // longest that passes at 20, and 17 at 18.
    const int limit = directNotDpl ? 20 : 18;
    if (name.size() < limit)
        return true;
    // The message names the limit that refused the name, not a fixed figure.
    ShowError(LangText(QStringLiteral("_Error_1102")).replace(u"{0}"_qs, QString::number(limit - 1)));
    return false;
}

QString GeneralTemplateName(const QString &fileName, const QString &commandSet)
{
    // "label.txt" with "ZPL" gives "label." + "zpl" + ".prn" = "label.zpl.prn".
    return Drop(fileName, 3) + commandSet.toLower() + QStringLiteral(".prn");
}

QString DirectTemplateName(const QString &fileName)
{
    // "label.txt" gives "label.BAS".
    return Drop(fileName, 3) + QStringLiteral("BAS");
}

QString StoredFontName(const QString &fileName, DirectLanguage language)
{
    switch (language) {
    case DirectLanguage::Zpl:
    case DirectLanguage::Dpl:
        // Dropping 4 removes the point as well: "arial.ttf" gives "arial".
        return Drop(fileName, 4);
    case DirectLanguage::Tspl:
        return Drop(fileName, 3) + QStringLiteral("ttf");
    case DirectLanguage::None:
        break;
    }
    return fileName;
}

QString StoragePrefix(int storage)
{
    // Any storage other than 0, not just 1, gets the flash prefix.
    return storage == 0 ? QStringLiteral("R_") : QStringLiteral("E_");
}
