#pragma once
// ConstLangV: the language file and language of the program's early, window-independent
// texts (the small message form and the open-failure box of the device object), chosen once
// when the object is created and replaced only by an explicit language change.
#include "lang/LangText.h"

#include <QString>

class TConstLangV {
public:
    // firstArgument: the first command-line argument; a language switch other than "-KR"
    // chooses the language, else the mapped system language does; a language the file does
    // not offer falls back to its "DefaultLanguageID". Then the common words are read.
    explicit TConstLangV(const QString &firstArgument, const QString &systemLangId = SystemDefaultLangID());

    // Plain read of Key in the language section of LangFileName: no edition override, no
    // text library. Empty when missing.
    QString ReadWord(const QString &key) const;
    // Takes langId as the language and reads the common words again.
    void SetLanguage(const QString &langId);

    QString LangFileName; // "UtilityForLabelLanguage.ini" or "UtilityForMobileLanguage.ini"
    QString LangID;
    QString FilesPath; // AppFilesPath

    // Common words: caption and buttons of the small message form, text and caption of the
    // open-failure box.
    QString MsgTitleMessage;
    QString Ok;
    QString Cancel;
    QString ErrOpenPort;
    QString MsgTitleError;

private:
    void ReadCommonWords();
};

// The process-wide object; created at start-up after ConstVar and freed when the main window
// is destroyed. Null outside that span.
extern TConstLangV *ConstLangV;
