#pragma once
// Text lookup by language key, the language choice and the interface font.
#include <QLocale>
#include <QString>
#include <functional>

// Reads one value of AppFilesPath + fileName, with the edition override and the per-file
// override steps.
QString ReadFilesIni(const QString &fileName, const QString &section, const QString &key);
// While one lives, ReadFilesIni on its thread parses each file once and answers every later
// key from that reading, so texts read together (the catalogue, the shared texts) cost one
// parse of the language file instead of one per key. Outside a batch every read opens the
// file again, so edits are seen at once.
class FilesIniBatch {
public:
    FilesIniBatch();
    ~FilesIniBatch();
    FilesIniBatch(const FilesIniBatch &) = delete;
    FilesIniBatch &operator=(const FilesIniBatch &) = delete;
};
// The text of a language key in the current language; empty when missing.
QString LangText(const QString &key);
// The run-time text library's text when it provides LangReadIni, else ReadFilesIni.
QString LangLibText(const QString &fileName, const QString &section, const QString &key);

// Extension point for the capability files (PrinterTypeList_Label.ini and
// PrinterTypeList_Mobile.ini, section "ParameterSet"): the model lists compiled into the
// program are added to some of their keys. ReadFilesIni passes every value it reads there
// through this function and returns its result; without one the value is returned as read.
// An empty function removes the override.
using CapabilityOverride = std::function<QString(const QString &file, const QString &key, const QString &value)>;
void SetCapabilityOverride(CapabilityOverride override);

// Language identifiers are Windows language identifiers written in decimal ("2052").

// The identifier of a language switch of the command line ("-CN" ... "-KR", exact case);
// empty for anything else.
QString LangIdFromArgument(const QString &argument);
// The identifier Windows would report for a locale; empty for languages we do not map
// (they then fall back to the language file's default).
QString WindowsLanguageId(const QLocale &locale);
// The locale of a language identifier (the language's main region); C for one we do not map.
QLocale LocaleOfLangId(const QString &langId);
// The system's default language identifier (QLocale::system()), unmapped.
QString SystemDefaultLangID();
// Folds the system language onto the language sections we ship: every Spanish variant to
// 1034, Portuguese (Portugal) to 1046 and Chinese (Hong Kong, Macau) to 1028.
QString MapSystemLanguage(const QString &langId);
// Whether the "List" value of a language file offers langId (a substring test; an empty
// identifier is never offered).
bool LanguageListed(const QString &list, const QString &langId);
// langId when the language file offers it, else the file's "DefaultLanguageID".
QString OfferedLanguage(const QString &langFileName, const QString &langId);

// Start-up language choice: keeps LangID when a command-line switch set it, else takes the
// mapped system language; falls back to the default when the file does not offer it; then
// tells the text library the language and the language file.
void ChooseLanguage(const QString &systemLangId = SystemDefaultLangID());

// The interface font of the current language; ApplyLangFont (ui/common/LangFont.h) sets it on
// a form's controls.
struct InterfaceFont {
    QString family;    // empty: keep each widget's family
    int pointSize = 0; // 0: keep each widget's size
};
// Reads "_FontName" and "_FontSize" of the current language into CurrentInterfaceFont(), where
// they stay until the next call. Called when the main window captions itself (LoadSharedTexts
// does it). A missing, non-numeric or non-positive size keeps each widget's size.
// "_FontCharset" is not used: Qt chooses glyphs per script by font fallback, so a Windows
// character set adds nothing.
void ReadLangFont();
const InterfaceFont &CurrentInterfaceFont();
