/*
 * Builds the process-wide object for early texts. The constructor picks the language file from the
 * tool type, settles the language from the first argument or the system language, checks it
 * against the file's offered list and reads the common words. SetLanguage repeats only the last
 * step, with a new language.
 */
#include "lang/ConstLangV.h"

#include "core/IniFile.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"

TConstLangV *ConstLangV = nullptr;

namespace {

// Created before Option.ini is read for the whole program, so it reads the tool type itself.
QString ToolTypeForLanguageFile()
{
    // Read straight from Option.ini. An empty ToolType falls back to the application kind: AppKind
    // 1 gives Mobile, anything else gives Label.
    const QString toolType = IniReadString(OptionIniPath(), QStringLiteral("Option"), QStringLiteral("ToolType"));
    if (!toolType.isEmpty()) {
        return toolType;
    }
    return AppKind == 1 ? QStringLiteral("Mobile") : QStringLiteral("Label");
}

// The command-line language switches ConstLangV follows: all but the Korean one.
QString ConstLangIdFromArgument(const QString &argument)
{
    // "-KR" gives an empty identifier here, so the constructor falls through to the system
    // language for it.
    return argument == QStringLiteral("-KR") ? QString() : LangIdFromArgument(argument);
}

} // namespace

TConstLangV::TConstLangV(const QString &firstArgument, const QString &systemLangId)
    : LangFileName(ToolTypeForLanguageFile() == QStringLiteral("Label")
                       ? QStringLiteral("UtilityForLabelLanguage.ini")
                       : QStringLiteral("UtilityForMobileLanguage.ini")),
      FilesPath(AppFilesPath)
{
    QString langId = ConstLangIdFromArgument(firstArgument);
    if (langId.isEmpty()) {
        langId = MapSystemLanguage(systemLangId);
    }
    LangID = OfferedLanguage(LangFileName, langId);
    ReadCommonWords();
}

QString TConstLangV::ReadWord(const QString &key) const
{
    return IniReadString(FilesPath + LangFileName, LangID, key);
}

void TConstLangV::SetLanguage(const QString &langId)
{
    LangID = langId;
    ReadCommonWords();
}

void TConstLangV::ReadCommonWords()
{
    MsgTitleMessage = ReadWord(QStringLiteral("_MSG_Title_Message"));
    Ok = ReadWord(QStringLiteral("_OK"));
    Cancel = ReadWord(QStringLiteral("_Cancel"));
    ErrOpenPort = ReadWord(QStringLiteral("_Err_OpenPort"));
    MsgTitleError = ReadWord(QStringLiteral("_MSG_Title_Error"));
}
