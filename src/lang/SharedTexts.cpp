/*
 * Keeps one table of shared texts, filled by LoadSharedTexts and answered by SharedText.
 * LoadSharedTexts reads each key of SharedTextKeys through LangText inside one FilesIniBatch, adds
 * the front-learn message from the text library, then moves the finished table in whole. It sets
 * the three message-box captions from that table and reads the interface font last. Before the
 * first load every lookup answers an empty string.
 */
#include "lang/SharedTexts.h"

#include "core/mdlGlobal.h"
#include "lang/LangText.h"

#include <QHash>
#include <utility>

namespace {

// Only LoadSharedTexts writes it, and only by moving in a table it built apart, so a load never
// leaves it half filled.
QHash<QString, QString> sharedTexts;

} // namespace

const QString FrontLearnTextKey = QStringLiteral("Lang_All_00210379_11");

const QStringList &SharedTextKeys()
{
    // A function-local static, built on the first call and shared by every caller through the
    // returned reference.
    static const QStringList keys = {
        QStringLiteral("_MSG_Title_Message"),
        QStringLiteral("_MSG_Title_Error"),
        QStringLiteral("_MSG_Title_Warn"),
        QStringLiteral("_Read"),
        QStringLiteral("_Set"),
        QStringLiteral("_Print"),
        QStringLiteral("_Close"),
        QStringLiteral("_ConnectOK"),
        QStringLiteral("_AlignLeft"),
        QStringLiteral("_Center"),
        QStringLiteral("_AlignRight"),
        QStringLiteral("_DownloadSuccess"),
        QStringLiteral("_ParaSet"),
        QStringLiteral("_ParaSet_OK"),
        QStringLiteral("_ParaSet_Fail"),
        QStringLiteral("_Support"),
        QStringLiteral("_UnSupport"),
        QStringLiteral("_Enable"),
        QStringLiteral("_Disable"),
        QStringLiteral("_On"),
        QStringLiteral("_Off"),
        QStringLiteral("_PaperType_Auto"),
        QStringLiteral("_PaperType_Receipt"),
        QStringLiteral("_PaperType_Label"),
        QStringLiteral("_PaperType_BlackMark"),
        QStringLiteral("_PaperType_BlackMark_B"),
        QStringLiteral("_PaperType_BlackMark_F"),
        QStringLiteral("_PaperType_BlackMark_LB"),
        QStringLiteral("_PaperType_BlackMark_LF"),
        QStringLiteral("_PaperType_BlackMark_RB"),
        QStringLiteral("_PaperType_BlackMark_RF"),
        QStringLiteral("_PaperType_BlackMark_Mid"),
        QStringLiteral("_PrintType1"),
        QStringLiteral("_PrintType2"),
        QStringLiteral("_Density1"),
        QStringLiteral("_Density2"),
        QStringLiteral("_Density3"),
        QStringLiteral("_Density4"),
        QStringLiteral("_DensityA"),
        QStringLiteral("_DensityB"),
        QStringLiteral("_DensityC"),
        QStringLiteral("_DensityD"),
        QStringLiteral("_BTSet"),
        QStringLiteral("_BTName"),
        QStringLiteral("_BTPWD"),
        QStringLiteral("_Other"),
        QStringLiteral("_LanguageSet"),
        QStringLiteral("FormParaSet_Oak_Locate_None"),
        QStringLiteral("FormParaSet_Oak_Locate_Feed"),
        QStringLiteral("FormParaSet_Oak_Locate_Calibation"),
        QStringLiteral("_Err_CreatePrinter"),
        QStringLiteral("_Err_OpenPort"),
        QStringLiteral("_Err_WriteData"),
        QStringLiteral("_Err_ReadData"),
        QStringLiteral("_Err_FileNotExist"),
        QStringLiteral("_Err_Receive"),
        QStringLiteral("_Err_ImageToBitmap"),
        QStringLiteral("_Err_ImportNull"),
        QStringLiteral("_Err_CheckSum"),
        QStringLiteral("_Err_ParaSet"),
        QStringLiteral("_Err_ProtocolFunction"),
        QStringLiteral("_Err_FileToBig"),
        QStringLiteral("_Err_BTPWD_Len"),
        QStringLiteral("_E_IC"),
        QStringLiteral("_E_ITW"),
    };
    return keys;
}

void LoadSharedTexts()
{
    QHash<QString, QString> texts;
    // The batch lives until the function returns, so the LangText calls below answer from one
    // parse of each file, and ReadLangFont at the end also runs while it lives.
    const FilesIniBatch batch;
    for (const QString &key : SharedTextKeys()) {
        // A key the language file lacks stores an empty text, so SharedText answers empty for it
        // just as for a key outside the list.
        texts.insert(key, LangText(key));
    }
    // Read with LangLibText, the language file and LangID, so the run-time text library's text is
    // used when it provides LangReadIni.
    texts.insert(FrontLearnTextKey, LangLibText(LangIniFile, LangID, FrontLearnTextKey));
    // Moving the new table in drops the previous language's texts whole; no key from an earlier
    // load lingers.
    sharedTexts = std::move(texts);
    // The captions are read back from the table just moved in, so they always match the texts of
    // this load.
    MsgCaptionInfo = SharedText(QStringLiteral("_MSG_Title_Message"));
    MsgCaptionError = SharedText(QStringLiteral("_MSG_Title_Error"));
    MsgCaptionWarn = SharedText(QStringLiteral("_MSG_Title_Warn"));
    ReadLangFont();
}

QString SharedText(const QString &key)
{
    return sharedTexts.value(key);
}
