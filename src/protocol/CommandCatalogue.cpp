/*
 * Loads the optional command library at run time, keeps its entry points in a file-local table and
 * sends every call through CallIfPresent, so a missing library or symbol quietly does nothing. The
 * pass functions push run settings and then the selected printer's names into the library;
 * ComputeCatalogueValues then fills the global CatalogueValues, one slot per code in
 * CatalogueCodes order. Text calls go through ExchangeBuffers, which copies the input into a
 * zeroed UTF-16 array and reads the output back within its bounds. The file also turns hexadecimal
 * command text into bytes for the front-learn command.
 */
#include "protocol/CommandCatalogue.h"
#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "comm/mdlPrinterLib.h"
#include "core/DevLog.h"
#include "core/mdlGlobal.h"
#include <QDate>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>
#include <memory>
#include <optional>

// The single instance features read; its values stay zero until the first ComputeCatalogueValues.
TCatalogueValues CatalogueValues;

namespace {

// Owns the loaded module and is null when none is loaded; entryPoints can still hold a table
// installed by CommandLibraryUseFunctions while this is null.
std::unique_ptr<QLibrary> loadedLibrary;
CommandLibraryFunctions entryPoints;

// QString::utf16 is zero-terminated, so the pointer can go straight to the library, but it is
// valid only while the text lives, so callers use it inside the call expression.
const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

template <typename Function> void Resolve(QLibrary &library, const char *name, Function &function)
{
    // An absent symbol resolves to null, so that member stays null and CallIfPresent later skips
    // it.
    function = reinterpret_cast<Function>(library.resolve(name));
}

CommandLibraryFunctions ResolveEntryPoints(QLibrary &library)
{
    CommandLibraryFunctions f;
    Resolve(library, "CmdsInit", f.init);
    Resolve(library, "CmdsUnInit", f.unInit);
    Resolve(library, "Cmds_SetIsDebug", f.setIsDebug);
    Resolve(library, "Cmds_SetBaseDbgPath", f.setBaseDbgPath);
    Resolve(library, "Cmds_SetLogFile", f.setLogFile);
    Resolve(library, "Cmds_SetToolType", f.setToolType);
    Resolve(library, "Cmds_SetOemCo", f.setOemCo);
    Resolve(library, "Cmds_TrySetAppToReady", f.trySetAppToReady);
    Resolve(library, "Cmds_GetAppIsReady", f.getAppIsReady);
    Resolve(library, "Cmds_SetPrinterDefName", f.setPrinterDefName);
    Resolve(library, "Cmds_SetPrinterBasName", f.setPrinterBasName);
    Resolve(library, "Cmds_DoAfterInitPara_SetPermission", f.doAfterInitParaSetPermission);
    Resolve(library, "Cmds_TransformPrtName", f.transformPrtName);
    Resolve(library, "Cmds_TransformPrtMapModel", f.transformPrtMapModel);
    Resolve(library, "Cmds_GetPermissionByNo", f.getPermissionByNo);
    return f;
}

// Calls an entry point when the library has it.
template <typename Function, typename... Args> void CallIfPresent(Function function, Args... args)
{
    if (function)
        function(args...);
}

// The two zeroed exchange buffers of a text call, the input in the first.
class ExchangeBuffers {
public:
    explicit ExchangeBuffers(const QString &input)
    {
        // At most CommandBufferChars - 1 (254) characters are copied, so the last array slot keeps
        // its zero as terminator; a 10-character code fills slots 0 to 9 and slot 10 stays zero.
        std::copy_n(Utf16(input), std::min<qsizetype>(input.size(), CommandBufferChars - 1), input_.begin());
    }
    // Strictly fewer than 255 characters, leaving room for the terminator; callers check this
    // before constructing, so the copy never truncates.
    static bool fits(const QString &input) { return input.size() < CommandBufferChars; }
    const char16_t *input() const { return input_.data(); }
    char16_t *output() { return output_.data(); }
    // Up to the first zero, and never past the buffer's last character.
    QString outputText()
    {
        // Forcing slot 254 to zero keeps fromUtf16 inside the array even when the library filled
        // every character without a terminator.
        output_.back() = u'\0';
        return QString::fromUtf16(output_.data());
    }

private:
    std::array<char16_t, CommandBufferChars> input_{};
    std::array<char16_t, CommandBufferChars> output_{};
};

// The group whose models get a code's value 1 without asking the library.
std::optional<ModelGroup> ForcingGroup(std::u16string_view code)
{
    if (code == CatalogueCode::FrontLearnQuestion)
        return ModelGroup::FrontLearnQuestionModels;
    if (code == CatalogueCode::AlderCodePage)
        return ModelGroup::CodePageModels;
    return std::nullopt;
}

bool Forced(std::u16string_view code, const QString &basName)
{
    const std::optional<ModelGroup> group = ForcingGroup(code);
    // Short-circuit: the model list is searched only for a code that has a forcing group.
    return group && InModelListFull(basName, BuiltinModelGroup(*group));
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString CommandLibraryPath()
{
    return PrtDllPath() + QStringLiteral("libPrtCommandsDll.so");
}

bool LoadCommandLibrary()
{
    // Unloading first calls the previous module's CmdsUnInit and empties the table, so a failed
    // load leaves every entry point missing.
    UnloadCommandLibrary();
    const QString path = CommandLibraryPath();
    if (!QFileInfo::exists(path))
        return false;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        WriteLog(QStringLiteral("PrtCommandsDll not loaded: ") + library->errorString());
        return false;
    }
    // Entry points are resolved before the QLibrary moves into loadedLibrary; they stay usable
    // only while that module stays loaded.
    entryPoints = ResolveEntryPoints(*library);
    loadedLibrary = std::move(library);
    CallIfPresent(entryPoints.init);
    return true;
}

void UnloadCommandLibrary()
{
    // CmdsUnInit runs while the module is still loaded, and the table is cleared before unload so
    // no pointer into the released module remains.
    CallIfPresent(entryPoints.unInit);
    entryPoints = {};
    if (loadedLibrary) {
        loadedLibrary->unload();
        loadedLibrary.reset();
    }
}

void CommandLibraryUseFunctions(const CommandLibraryFunctions &functions)
{
    // loadedLibrary is left as it is; a later UnloadCommandLibrary calls this table's unInit.
    entryPoints = functions;
}

void PassRunSettingsToCommandLibrary()
{
    const bool developer = IsDebugMode();
    const QString logFolder = developer ? DevLog::logFolder(DevLogBaseFolder()) : QString();
    // Outside developer mode logFolder is empty, so logFile is the bare daily file name.
    const QString logFile = logFolder + DevLog::logFileName(QDate::currentDate());
    CallIfPresent(entryPoints.setIsDebug, developer ? 1 : 0);
    CallIfPresent(entryPoints.setBaseDbgPath, Utf16(logFolder));
    CallIfPresent(entryPoints.setLogFile, Utf16(logFile));
    CallIfPresent(entryPoints.setToolType, Utf16(ToolType));
    CallIfPresent(entryPoints.setOemCo, Utf16(OemCo));
    CallIfPresent(entryPoints.trySetAppToReady);
    CallIfPresent(entryPoints.getAppIsReady);
}

void PassSelectedPrinterToCommandLibrary(const QString &defName, const QString &basName)
{
    CallIfPresent(entryPoints.setPrinterDefName, Utf16(defName));
    CallIfPresent(entryPoints.setPrinterBasName, Utf16(basName));
    CallIfPresent(entryPoints.doAfterInitParaSetPermission);
}

int32_t CatalogueValue(const QString &code)
{
    if (!entryPoints.getPermissionByNo || !ExchangeBuffers::fits(code))
        return 0;
    ExchangeBuffers buffers(code);
    // The flag and output buffer are handed over but never read; only the return value becomes the
    // code's value.
    uint8_t flag = 0;
    return entryPoints.getPermissionByNo(buffers.input(), &flag, buffers.output());
}

ModelNameTransform TransformModelName(const QString &name)
{
    if (!entryPoints.transformPrtName || !ExchangeBuffers::fits(name))
        return {};
    ExchangeBuffers buffers(name);
    // A non-zero byte from the library means renamed; the output is read in either case.
    const bool replaced = entryPoints.transformPrtName(buffers.input(), buffers.output()) != 0;
    return {replaced, buffers.outputText()};
}

QString TransformMapModelName(const QString &name)
{
    if (!entryPoints.transformPrtMapModel || !ExchangeBuffers::fits(name))
        return name;
    ExchangeBuffers buffers(name);
    entryPoints.transformPrtMapModel(buffers.input(), buffers.output());
    return buffers.outputText();
}

int32_t TCatalogueValues::value(std::u16string_view code) const
{
    const auto found = std::find(CatalogueCodes.begin(), CatalogueCodes.end(), code);
    // values is parallel to CatalogueCodes, so the found code's index is its slot.
    return found == CatalogueCodes.end() ? 0 : values[static_cast<size_t>(found - CatalogueCodes.begin())];
}

void ComputeCatalogueValues(const QString &defName, const QString &basName)
{
    ComputeModelSwitches(defName, basName);
    for (size_t i = 0; i < CatalogueCodes.size(); ++i) {
        const std::u16string_view code = CatalogueCodes[i];
        // For example "0142020002" with a base model in the code-page group stores 1 without
        // calling the library; every other case asks CatalogueValue, which gives 0 when the entry
        // point is missing.
        CatalogueValues.values[i] = Forced(code, basName) ? 1 : CatalogueValue(ToQString(code));
    }
}

QByteArray HexTextToBytes(const QString &text)
{
    QString rest = text.trimmed();
    QByteArray bytes;
    while (!rest.isEmpty()) {
        // Tracing "5A 0d": first token "5A", rest becomes "0d"; next, fewer than three remain, so
        // the token is "0d" and rest empties, giving bytes 5A 0D.
        const QString token = rest.size() < 3 ? rest : rest.left(2);
        rest = rest.size() < 3 ? QString() : rest.mid(3);
        bool ok = false;
        // A one-character token skips parsing, and a non-hexadecimal pair leaves ok false; both
        // append a zero byte, so the output length follows the token count.
        const uint value = token.size() == 2 ? token.toUInt(&ok, 16) : 0;
        bytes.append(static_cast<char>(ok ? value : 0));
    }
    return bytes;
}

void SendFrontLearnCommand()
{
    const QByteArray command = HexTextToBytes(QStringLiteral("5A 5A 5A 46 52 4F 4E 54 0d 0a"));
    // The byte count goes with the pointer; the write's status is dropped.
    PrtLib_WriteData(reinterpret_cast<const uint8_t *>(command.constData()), command.size());
}
