#pragma once
// The command catalogue: which optional commands and settings the selected model supports,
// answered by the optional command library PrtDll/libPrtCommandsDll.so beside the program,
// which may also rename models. Without the library every code reads 0 (unless a forcing
// group gives it 1) and no name changes; the program is fully usable that way.
//
// Entry points (extern "C"; zero-terminated UTF-16 texts; 32-bit integers; Booleans are one
// byte, non-zero meaning true), each looked up by name and each allowed to be missing:
//   void CmdsInit();                                  void CmdsUnInit();
//   void Cmds_SetIsDebug(int32_t on);                 void Cmds_SetBaseDbgPath(const char16_t *folder);
//   void Cmds_SetLogFile(const char16_t *path);       void Cmds_SetToolType(const char16_t *toolType);
//   void Cmds_SetOemCo(const char16_t *oemCo);        void Cmds_TrySetAppToReady();
//   uint8_t Cmds_GetAppIsReady();
//   void Cmds_SetPrinterDefName(const char16_t *name); void Cmds_SetPrinterBasName(const char16_t *name);
//   void Cmds_DoAfterInitPara_SetPermission();
//   uint8_t Cmds_TransformPrtName(const char16_t *input, char16_t *output);
//   uint8_t Cmds_TransformPrtMapModel(const char16_t *input, char16_t *output);
//   int32_t Cmds_GetPermissionByNo(const char16_t *input, uint8_t *flag, char16_t *output);
// Text exchanges pass two zeroed buffers of CommandBufferChars characters, the input copied
// into the first. A library writes at most CommandBufferChars - 1 characters and a zero into
// the output; whatever it writes, the output is read only up to its last character.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int CommandBufferChars = 255;

struct CommandLibraryFunctions {
    void (*init)() = nullptr;
    void (*unInit)() = nullptr;
    void (*setIsDebug)(int32_t on) = nullptr;
    void (*setBaseDbgPath)(const char16_t *folder) = nullptr;
    void (*setLogFile)(const char16_t *path) = nullptr;
    void (*setToolType)(const char16_t *toolType) = nullptr;
    void (*setOemCo)(const char16_t *oemCo) = nullptr;
    void (*trySetAppToReady)() = nullptr;
    uint8_t (*getAppIsReady)() = nullptr;
    void (*setPrinterDefName)(const char16_t *name) = nullptr;
    void (*setPrinterBasName)(const char16_t *name) = nullptr;
    void (*doAfterInitParaSetPermission)() = nullptr;
    uint8_t (*transformPrtName)(const char16_t *input, char16_t *output) = nullptr;
    uint8_t (*transformPrtMapModel)(const char16_t *input, char16_t *output) = nullptr;
    int32_t (*getPermissionByNo)(const char16_t *input, uint8_t *flag, char16_t *output) = nullptr;
};

// ---- The library ------------------------------------------------------------------------

// PrtDllPath() + "libPrtCommandsDll.so".
QString CommandLibraryPath();
// When the main window is created: loads the library if the file is there, looks up every
// entry point and calls CmdsInit. False when the file is missing or not a loadable library
// (every entry point then counts as missing). No message either way.
bool LoadCommandLibrary();
// When the main window is destroyed: CmdsUnInit, then the module is released.
void UnloadCommandLibrary();
// Puts a function table in place of the library's (tests); a null member is a missing entry.
void CommandLibraryUseFunctions(const CommandLibraryFunctions &functions);

// When the main window is first shown, in this order: the developer flag (1 in developer
// mode), the developer log folder (empty outside developer mode), the day's log file (its
// bare name "logfile<yyyyMMdd>.log" outside developer mode), ToolType, OemCo, then
// Cmds_TrySetAppToReady and Cmds_GetAppIsReady (whose answer is not used).
void PassRunSettingsToCommandLibrary();
// At every printer selection, once the names are resolved: the row's model name, the base
// model, then the library's preparation call. Must come before ComputeCatalogueValues.
void PassSelectedPrinterToCommandLibrary(const QString &defName, const QString &basName);

// Texts longer than CommandBufferChars - 1 characters never reach the library: those calls
// give their default result, as a cut name could stand for another model.

// The library's value for a catalogue code; 0 when its entry point is missing.
int32_t CatalogueValue(const QString &code);
struct ModelNameTransform {
    bool replaced = false;
    QString name;
};
// (true, replacement) when the library renames the model; (false, "") otherwise.
ModelNameTransform TransformModelName(const QString &name);
// The library's output text, taken whatever its Boolean says; the name unchanged when the
// entry point is missing.
QString TransformMapModelName(const QString &name);

// ---- The catalogue values ---------------------------------------------------------------

// The codes the program uses, in the order the catalogue step asks them.
namespace CatalogueCode {
inline constexpr std::u16string_view FrontLearnQuestion = u"0302000001"; // front-sensor learning asks first
inline constexpr std::u16string_view HazelPaperMode = u"0121000001";
inline constexpr std::u16string_view AlderSpeedLimits = u"0123000053"; // "max_speed", "min_speed" read
inline constexpr std::u16string_view HazelReprint = u"0125000001";
inline constexpr std::u16string_view ReleaseSetting = u"0135000001";  // Oak and Beech forms
inline constexpr std::u16string_view ReleasePaper255 = u"0135000052"; // release-paper list up to 255
inline constexpr std::u16string_view HazelMinLearnLength = u"0140000001";
inline constexpr std::u16string_view AlderCodePage = u"0142020002";
inline constexpr std::u16string_view CedarCommandSet = u"0142030002";
inline constexpr std::u16string_view CommandSetEntry0 = u"0142031002";
inline constexpr std::u16string_view CommandSetEntry1 = u"0142031006";
inline constexpr std::u16string_view SelfTestLine = u"0301000001"; // value 2 counts
inline constexpr std::u16string_view FactoryDefaultAction = u"0304000001";
inline constexpr std::u16string_view BeechSecondTab = u"9902010002";
} // namespace CatalogueCode

inline constexpr std::array<std::u16string_view, 14> CatalogueCodes{
    CatalogueCode::FrontLearnQuestion,   CatalogueCode::HazelPaperMode,   CatalogueCode::AlderSpeedLimits,
    CatalogueCode::HazelReprint,         CatalogueCode::ReleaseSetting,   CatalogueCode::ReleasePaper255,
    CatalogueCode::HazelMinLearnLength,  CatalogueCode::AlderCodePage,    CatalogueCode::CedarCommandSet,
    CatalogueCode::CommandSetEntry0,     CatalogueCode::CommandSetEntry1, CatalogueCode::SelfTestLine,
    CatalogueCode::FactoryDefaultAction, CatalogueCode::BeechSecondTab,
};

// The values of the selected printer, one per code of CatalogueCodes; all 0 until the first
// selection. Features read these, never the library.
struct TCatalogueValues {
    std::array<int32_t, CatalogueCodes.size()> values{};
    // The value of a code (its variant number); 0 for a code outside the table.
    int32_t value(std::u16string_view code) const;
    // A code is supported when its value is exactly 1.
    bool supported(std::u16string_view code) const { return value(code) == 1; }
};
extern TCatalogueValues CatalogueValues;

// The catalogue step of every printer selection: ComputeModelSwitches, then every code in
// table order: 1 without asking when the base model is in the code's forcing group
// ("0302000001": the front-learn question group, "0142020002": the code-page group), else
// CatalogueValue. Every value is written, so nothing of the previous printer survives.
void ComputeCatalogueValues(const QString &defName, const QString &basName);

// ---- Fixed commands ---------------------------------------------------------------------

// Hexadecimal command text ("5A 5A 0d 0a": pairs separated by one character) to bytes.
// Blanks around the text are dropped; then each step takes the next two characters and skips
// the separator after them, or takes the rest when fewer than three remain. A token of two
// characters is a hexadecimal byte; a shorter one (or one that is not hexadecimal) gives 00.
QByteArray HexTextToBytes(const QString &text);
// Writes ZZZFRONT CR LF (the front-sensor learning command) on the open port through the
// protocol dispatch; the caller reads the reply. The write status is not examined.
void SendFrontLearnCommand();
