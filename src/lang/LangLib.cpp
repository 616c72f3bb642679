/*
 * Loads the optional text library at run time, keeps its resolved entry points in one table and
 * forwards language calls to them. Each forwarding function checks its own pointer, so a missing
 * library or a missing entry point turns that call into a no-op. LangLibUseFunctions can replace
 * the table directly.
 */
#include "lang/LangLib.h"

#include "core/mdlGlobal.h"

#include <QFileInfo>
#include <QLibrary>
#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<QLibrary> loadedLibrary;
LangLibFunctions entryPoints;

// The pointer stays valid only while the QString it came from is alive and unchanged; every caller
// here passes it straight into a call during that time.
const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

template <typename Function> Function Resolve(QLibrary &library, const char *name)
{
    return reinterpret_cast<Function>(library.resolve(name));
}

QString DescribeEntryPoints(QLibrary &library)
{
    QStringList found;
    for (const char *name :
         {"LangInit", "LangSetLanguageID", "LangSetLanguageFN_FullName", "LangReadIni", "LangUnInit", "LangGet"}) {
        if (library.resolve(name)) {
            found << QString::fromLatin1(name);
        }
    }
    return found.join(QLatin1Char(','));
}

} // namespace

QString LangLibPath()
{
    return PrtDllPath() + QStringLiteral("libPrtLangDll.so");
}

bool LangLibLoad()
{
    // Drops any earlier library and table first, so a failed load leaves no entry points rather
    // than the previous ones.
    LangLibUnload();
    const QString path = LangLibPath();
    if (!QFileInfo::exists(path)) {
        return false;
    }
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        WriteLog(QStringLiteral("PrtLangDll not loaded: ") + library->errorString());
        return false;
    }
    LangLibFunctions functions;
    // resolve returns null for a missing name, which leaves that member null and makes its
    // forwarding call a no-op.
    functions.init = Resolve<decltype(functions.init)>(*library, "LangInit");
    functions.setLanguageId = Resolve<decltype(functions.setLanguageId)>(*library, "LangSetLanguageID");
    functions.setLanguageFile = Resolve<decltype(functions.setLanguageFile)>(*library, "LangSetLanguageFN_FullName");
    functions.readIni = Resolve<decltype(functions.readIni)>(*library, "LangReadIni");
    functions.unInit = Resolve<decltype(functions.unInit)>(*library, "LangUnInit");
    WriteLog(QStringLiteral("PrtLangDll loaded, entry points: ") + DescribeEntryPoints(*library));
    // The table is installed only after the library is held here, so no entry point is kept
    // without its library.
    loadedLibrary = std::move(library);
    entryPoints = functions;
    return true;
}

void LangLibUseFunctions(const LangLibFunctions &functions)
{
    entryPoints = functions;
}

void LangLibUnload()
{
    // The table is cleared before unloading, so no pointer into unloaded code stays callable.
    entryPoints = {};
    if (loadedLibrary) {
        loadedLibrary->unload();
        loadedLibrary.reset();
    }
}

void LangLibInit()
{
    if (entryPoints.init) {
        entryPoints.init();
    }
}

void LangLibSetLanguage(const QString &langId)
{
    if (entryPoints.setLanguageId) {
        entryPoints.setLanguageId(Utf16(langId));
    }
}

void LangLibSetFile(const QString &fullPath)
{
    if (entryPoints.setLanguageFile && QFileInfo::exists(fullPath)) {
        entryPoints.setLanguageFile(Utf16(fullPath));
    }
}

bool LangLibHasRead()
{
    return entryPoints.readIni != nullptr;
}

QString LangLibRead(const QString &fileName, const QString &section, const QString &key)
{
    if (!entryPoints.readIni) {
        return {};
    }
    // Zeroed so that the key copied below, cut to 254 characters, always ends in a terminator, and
    // so that the result reads as empty if the library writes nothing.
    char16_t keyBuffer[LangLibBufferChars] = {};
    char16_t textBuffer[LangLibBufferChars] = {};
    const auto keyChars = std::min<qsizetype>(key.size(), LangLibBufferChars - 1);
    std::copy_n(Utf16(key), keyChars, keyBuffer);
    entryPoints.readIni(Utf16(fileName), Utf16(section), keyBuffer, textBuffer, LangLibBufferChars);
    textBuffer[LangLibBufferChars - 1] = u'\0';
    return QString::fromUtf16(textBuffer);
}

void LangLibUnInit()
{
    if (entryPoints.unInit) {
        entryPoints.unInit();
    }
}
