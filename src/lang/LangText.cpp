/*
 * Reads values from the program's ini files under AppFilesPath and adjusts them by file. Language
 * files may use the Mirrow edition's prefixed keys, defer some language sections to the text
 * library, or extend the offered list; the ParameterSet section of the capability files passes
 * through a settable override. ReadFilesIni is the one path for these reads: it loads the file,
 * picks the key, reads the value and then applies OverrideValue. FilesIniBatch objects, nested on
 * one thread, let repeated reads share one loaded copy of each file.
 */
#include "lang/LangText.h"

#include "core/IniFile.h"
#include "core/mdlGlobal.h"
#include "lang/LangLib.h"

#include <QHash>
#include <memory>
#include <utility>

namespace {

CapabilityOverride capabilityOverride;

// The files read by the batches open on this thread; empty when none is open.
struct OpenBatches {
    int depth = 0;
    QHash<QString, std::shared_ptr<const IniFile>> files;
};
// Per thread, so a batch on one thread never hands its cached files to reads on another.
thread_local OpenBatches openBatches;

// Without an open batch, every call loads the file anew; inside one, the first load of a path is
// cached and later calls return that copy. The shared pointer keeps the copy alive for the caller
// even if the cache is cleared meanwhile.
std::shared_ptr<const IniFile> LoadFilesIni(const QString &path)
{
    if (openBatches.depth == 0)
        return std::make_shared<const IniFile>(IniFile::load(path));
    std::shared_ptr<const IniFile> &file = openBatches.files[path];
    if (!file)
        file = std::make_shared<const IniFile>(IniFile::load(path));
    return file;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsLanguageFile(const QString &fileName)
{
    return SameName(fileName, QStringLiteral("UtilityForLabelLanguage.ini")) ||
           SameName(fileName, QStringLiteral("UtilityForMobileLanguage.ini"));
}

bool IsCapabilityFile(const QString &fileName)
{
    return SameName(fileName, QStringLiteral("PrinterTypeList_Label.ini")) ||
           SameName(fileName, QStringLiteral("PrinterTypeList_Mobile.ini"));
}

bool IsMirrowEdition()
{
    return ToolType == QStringLiteral("Label") && OemCo == QStringLiteral("Label_Mirrow");
}

// The Mirrow edition keeps its own wording beside the common texts, under keys made of
// these prefixes and the plain key, so one language file serves both.
QString MirrowKeyPrefix(const QString &section)
{
    static const std::pair<QString, QString> prefixes[] = {
        {QStringLiteral("2052"), QStringLiteral("(简体中文)____________(未知)________________{LWR999} - ")},
        {QStringLiteral("1033"), QStringLiteral("(英语)________________(未知)________________{LWR999} - ")},
        {QStringLiteral("1028"), QStringLiteral("(繁体中文)____________(未知)________________{LWR999} - ")},
        {QStringLiteral("1041"), QStringLiteral("(日语)________________(未知)________________{LWR999} - ")},
        {QStringLiteral("1049"), QStringLiteral("(俄语)________________(未知)________________{LWR999} - ")},
        {QStringLiteral("1034"), QStringLiteral("(西班牙语)____________(未知)________________{LWR999} - ")},
    };
    for (const auto &[prefixSection, prefix] : prefixes) {
        if (section == prefixSection) {
            return prefix;
        }
    }
    return {};
}

// Languages whose texts the run-time text library supplies when it is present.
bool DefersToLibrary(const QString &section)
{
    return section == QStringLiteral("1042") || section == QStringLiteral("7") || section == QStringLiteral("1040") ||
           section == QStringLiteral("1036");
}

// In the Mirrow edition, for a language file and a section that has a prefix, the prefixed key is
// used only when the file holds it. Otherwise the plain key is read, so edition texts that are
// missing fall back to the common ones.
QString EffectiveKey(const IniFile &ini, const QString &fileName, const QString &section, const QString &key)
{
    if (!IsLanguageFile(fileName) || !IsMirrowEdition()) {
        return key;
    }
    const QString prefix = MirrowKeyPrefix(section);
    if (prefix.isEmpty() || !ini.hasKey(section, prefix + key)) {
        return key;
    }
    return prefix + key;
}

// For _FontCharset the file value is kept unless the section is 1042 or the value is empty; either
// case gives "1". Any other key takes the library's text, even an empty one, when the library
// offers LangReadIni, and the file's value otherwise.
QString LibraryLanguageText(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    if (key == QStringLiteral("_FontCharset")) {
        // Korean needs the default character set whatever the file says.
        return section == QStringLiteral("1042") || value.isEmpty() ? QStringLiteral("1") : value;
    }
    return LangLibHasRead() ? LangLibRead(fileName, section, key) : value;
}

// The checks run in order and the first match decides: capability override, then non-language
// files unchanged, then library sections, then the Mirrow list extension. For example, a
// LanguageCollect List of "2052,1033" in the Mirrow edition becomes "2052,1033,1042". The plain
// key is passed on, not the prefixed one.
QString OverrideValue(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    if (IsCapabilityFile(fileName) && SameName(section, QStringLiteral("ParameterSet"))) {
        return capabilityOverride ? capabilityOverride(fileName, key, value) : value;
    }
    if (!IsLanguageFile(fileName)) {
        return value;
    }
    if (DefersToLibrary(section)) {
        return LibraryLanguageText(fileName, section, key, value);
    }
    if (SameName(section, QStringLiteral("LanguageCollect")) && SameName(key, QStringLiteral("List")) &&
        IsMirrowEdition()) {
        return value + QStringLiteral(",1042");
    }
    return value;
}

} // namespace

FilesIniBatch::FilesIniBatch()
{
    ++openBatches.depth;
}

FilesIniBatch::~FilesIniBatch()
{
    // Only the outermost batch clears the cache, so nested batches keep sharing the files loaded
    // under the outer one.
    if (--openBatches.depth == 0)
        openBatches.files.clear();
}

QString ReadFilesIni(const QString &fileName, const QString &section, const QString &key)
{
    const std::shared_ptr<const IniFile> ini = LoadFilesIni(AppFilesPath + fileName);
    const QString value = ini->value(section, EffectiveKey(*ini, fileName, section, key));
    return OverrideValue(fileName, section, key, value);
}

QString LangText(const QString &key)
{
    return ReadFilesIni(LangIniFile, LangID, key);
}

// Unlike ReadFilesIni, asks the library for any section whenever it offers LangReadIni, and in
// that case skips the file and all overrides.
QString LangLibText(const QString &fileName, const QString &section, const QString &key)
{
    return LangLibHasRead() ? LangLibRead(fileName, section, key) : ReadFilesIni(fileName, section, key);
}

void SetCapabilityOverride(CapabilityOverride override)
{
    capabilityOverride = std::move(override);
}
