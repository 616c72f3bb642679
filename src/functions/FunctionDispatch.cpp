/*
 * Runs the main window's printer functions for the selected model. A function first runs a
 * prologue: rebind, an optional USB identity check and opening the TSPL port; windowless functions
 * then also detect the command language into the process-wide ProtocolType. It then branches on
 * the model's capability lists and compiled-in groups, through ModelTests and DispatchLookups, to
 * send raw bytes, issue key-value commands or open a named window, and finally closes the ports.
 * Detection has to come before RunOpenedFunction, because several branches test ProtocolType. The
 * parameter-window and firmware choosers decide from the lookups and the model names alone.
 */
#include "functions/FunctionDispatch.h"
#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "caps/UsbIdentity.h"
#include "comm/Identification.h"
#include "comm/PrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/KeyFrames.h"
#include "protocol/KeyValue.h"
#include "protocol/ProtocolDetection.h"
#include "session/ModelSession.h"
#include "session/TrelVar.h"

namespace {

// False when the context supplies no window opener, so the call opens nothing.
bool OpenWindow(const SelectedModelContext &ctx, const QString &windowClass)
{
    return ctx.openWindow && ctx.openWindow(windowClass);
}

const QByteArray SelfTestLine("SELFTEST\r\n");
const QByteArray DfuModeLine("ZZZDFUMODE\r\n");
const QByteArray AlderDfuMode("\x1D\x75\x55\xAA", 4);
const QString HazelFirmwareWindow = QStringLiteral("TfrmDFU_Hazel");

// Matches the full model name against a compiled-in group.
bool InGroup(ModelGroup group, const QString &model)
{
    return InModelListFull(model, BuiltinModelGroup(group));
}

// The tests the dispatch makes on one selected printer.
struct ModelTests {
    // These are references only, so a ModelTests must not outlive the context and lookups it was
    // built from.
    const QString &defName;
    const QString &basName;
    const DispatchLookups &lookups;

    // baseIn tests the base name, baseTailIn uses InModelListTail on the base name, and eitherIn
    // accepts a match on the row name or on the base name.
    bool baseIn(const QString &key) const { return InModelListFull(basName, lookups.capability(key)); }
    bool baseTailIn(const QString &key) const { return InModelListTail(basName, lookups.capability(key)); }
    bool eitherIn(const QString &key) const
    {
        const QString list = lookups.capability(key);
        return InModelListFull(defName, list) || InModelListFull(basName, list);
    }
    bool rowIn(ModelGroup group) const { return InGroup(group, defName); }
    bool baseIn(ModelGroup group) const { return InGroup(group, basName); }
    bool eitherIn(ModelGroup group) const { return rowIn(group) || baseIn(group); }
    // Reads the USB identity through the lookups each time it is called.
    bool hasAlderIdentity() const { return HasAlderUsbIdPrefix(lookups.usbIdentity()); }
};

// Raw commands go out in one write on the TSPL printer object; returns the status.
int32_t SendRaw(const QByteArray &bytes)
{
    // The status of Tspl_WriteData; only the last fallback of PrintConfig looks at it.
    return Tspl_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size()));
}

bool AskWithBreak(const QString &text)
{
    return AskOkCancel(FillFirstPlaceholder(text, LineBreak));
}

void PrintConfig(const ModelTests &model)
{
    // The order of the checks decides which command is sent. A catalogue value of 2 or the
    // self-test group comes first, then the key-value page, then the ProtocolType 0 command, and
    // last the plain SelfTestLine.
    if (CatalogueValues.value(CatalogueCode::SelfTestLine) == 2 || model.rowIn(ModelGroup::SelfTestModels)) {
        SendRaw(SelfTestLine);
    } else if (model.eitherIn(QStringLiteral("Alder_PrintSelf")) || model.baseTailIn(QStringLiteral("GDS"))) {
        KvDoRelease("configguration_page");
    } else if (ProtocolType == 0) {
        // The final byte of the command is 1 for models in Rowan_ParameterSetting and 2 for all
        // others.
        const char page = model.baseTailIn(QStringLiteral("Rowan_ParameterSetting")) ? 1 : 2;
        SendRaw(QByteArray("\x1D\x28\x41\x02\x00\x00", 6) + page);
    } else if (const int32_t status = SendRaw(SelfTestLine); status != 0) {
        ShowError(OpenFailureText(status));
    }
}

void AutoLearn(const ModelTests &model)
{
    if (model.eitherIn(QStringLiteral("Alder_AutoLearn")) || model.baseTailIn(QStringLiteral("GDS")))
        KvDoRelease("calibrate_sensor");
    else if (InModelListTail(model.basName, BuiltinModelGroup(ModelGroup::ContinueLearnModelsB)))
        KvDoRelease("locat_learn");
    else if (InModelListTail(model.basName, BuiltinModelGroup(ModelGroup::ContinueLearnModelsA)))
        KvDoWithData("locat_learn", QByteArray(1, '\x02'));
    else
        SendRaw("ZZZLEARN\r\n");
}

bool ContinuousLearn(const ModelTests &model)
{
    // Both are tail matches on the base name; a model in both groups takes group A's path below.
    const bool groupA = InModelListTail(model.basName, BuiltinModelGroup(ModelGroup::ContinueLearnModelsA));
    const bool groupB = InModelListTail(model.basName, BuiltinModelGroup(ModelGroup::ContinueLearnModelsB));
    // A model in neither group needs no step, so the function reports success without asking
    // anything.
    if (!groupA && !groupB)
        return true;
    // Cancelling returns false and sends nothing.
    if (!AskWithBreak(LangText(QStringLiteral("_continueLearnTip"))))
        return false;
    if (groupA)
        KvDoWithData("locat_learn", QByteArray(1, '\x00'));
    else
        KvDoRelease("locat_learn");
    return true;
}

bool AskThenDo(const QString &questionKey, const QByteArray &action)
{
    if (!AskOkCancel(LangText(questionKey)))
        return false;
    KvDoRelease(action);
    return true;
}

void FrontLearnByCommand()
{
    SendFrontLearnCommand();
    // After the command, a key-value read is made with an empty key.
    KvGetVal({});
}

bool FrontLearn(const ModelTests &model)
{
    // The question is asked when the model is in either group or the catalogue asks for it;
    // cancelling stops before any command is sent.
    const bool asks = model.eitherIn(ModelGroup::FrontLearnAskModels) ||
                      model.baseIn(ModelGroup::FrontLearnExtraModels) ||
                      CatalogueValues.value(CatalogueCode::FrontLearnQuestion) == 1;
    if (asks && !AskWithBreak(CatalogueText(QStringLiteral("Lang_All_00210090_11"))))
        return false;
    // When done is false, the learned value is still read with front_ad after the branches.
    bool done = true;
    if (model.rowIn(ModelGroup::FrontLearnAdModels)) {
        KvGetVal("front_ad");
    } else if (model.rowIn(ModelGroup::FrontSnsLearnModels)) {
        KvDoRelease("front_sns_learn");
    } else if (model.eitherIn(ModelGroup::FrontCalibrationModels)) {
        FrontLearnByCommand();
    } else if (model.eitherIn(ModelGroup::FrontLearnIdModels)) {
        // The older firmware generation learns by the ZZZFRONT command; either way the
        // learned value is read back below.
        if (model.hasAlderIdentity())
            KvGetVal("front_ad");
        else
            FrontLearnByCommand();
        // Setting done to false means front_ad is read again after either branch.
        done = false;
    } else if (model.baseIn(ModelGroup::FrontLearnPairModels)) {
        KvGetVal("front_ad");
    } else if (model.baseIn(ModelGroup::FrontLearnCmdModels)) {
        KvDoRelease("front_learn");
    } else {
        done = false;
    }
    if (!done)
        KvGetVal("front_ad");
    // This message is shown whichever branch ran, including the one that sends no command.
    ShowInfo(CatalogueText(QStringLiteral("Lang_All_00210379_11")));
    return true;
}

void PrintModuleTest(const ModelTests &model)
{
    // The checks are made in this order: a GDS tail match, then ProtocolType 1, then
    // ModelPrintOtherCMD, then the default bytes.
    if (model.baseTailIn(QStringLiteral("GDS")))
        KvDoRelease("tph_test_page");
    else if (ProtocolType == 1)
        SendRaw("ZZZDENSITYTST\r\n");
    else if (model.baseTailIn(QStringLiteral("ModelPrintOtherCMD")))
        SendRaw(QByteArray("\x1B\x1B\x04", 3));
    else
        SendRaw(QByteArray("\x12\x56", 2));
}

bool FactorySettings(const ModelTests &model)
{
    // Cancelling sends nothing and returns false.
    if (!AskOkCancel(LangText(QStringLiteral("FormMain_Label_MSGRestore"))))
        return false;
    // A catalogue value of 1, the Alder list or a GDS tail match send the key-value reset; the raw
    // commands are used only otherwise.
    if (CatalogueValues.value(CatalogueCode::FactoryDefaultAction) == 1 ||
        model.eitherIn(QStringLiteral("Alder_FactorySetting")) || model.baseTailIn(QStringLiteral("GDS")))
        KvDoRelease("factory_default");
    else if (ProtocolType == 0 && model.baseTailIn(QStringLiteral("Rowan_ParameterSetting")))
        SendRaw(QByteArray("\x1B\x1B\x20", 3));
    else
        SendRaw(QByteArray("\x1B\x21\x52", 3));
    return true;
}

bool PrinterInformation(const SelectedModelContext &ctx)
{
    // Under ProtocolType 0 the window is refused; the port stays open until RunMainFunction closes
    // it.
    if (ProtocolType == 0) {
        ShowError(LangText(QStringLiteral("_Err_ProtocolFunction")));
        return false;
    }
    // The TSPL port is closed before the window opens.
    Tspl_PortClose();
    return OpenWindow(ctx, QStringLiteral("T_frmPrinterInformation"));
}

// The text window chosen for the printer; in developer mode the developer may take another.
bool OpenTextWindow(const SelectedModelContext &ctx, const QString &windowClass)
{
    // The developer chooses the window only in debug mode and only when the context supplies a
    // chooser.
    const bool ask = IsDebugMode() && ctx.developerTextWindow;
    return OpenWindow(ctx, ask ? ctx.developerTextWindow(windowClass) : windowClass);
}

// Print-mode printers say which text window fits the mode they are in.
bool PrintTextByPrintMode(const SelectedModelContext &ctx)
{
    uint8_t mode = 0;
    // Any result other than 1 from reading key 0x0138 stops here without opening a window.
    if (GetKeyByteKeepOpen(0x0138, mode) != 1)
        return false;
    // Mode 4 opens the label window, mode 5 shows an error, mode 7 opens TForm25, and any other
    // mode opens nothing and returns false.
    switch (mode) {
    case 4:
        return OpenTextWindow(ctx, QStringLiteral("T_frmPrintTextLabel"));
    case 5:
        ShowError(LangText(QStringLiteral("lblPrinterTextCPCLErrTip")));
        return false;
    case 7:
        return OpenTextWindow(ctx, QStringLiteral("TForm25"));
    default:
        return false;
    }
}

bool PrintText(const ModelTests &model, const SelectedModelContext &ctx)
{
    Tspl_PortClose();
    if (model.rowIn(ModelGroup::PrintTextFrameModels))
        return PrintTextByPrintMode(ctx);
    // The FTN entry selects the CPCL window unless the row model is in the exclude group; the CPCL
    // group on the base model selects it too.
    const bool cpclByCapability = model.lookups.hasFtn(QStringLiteral("FTNNo_btnPrintText_Form1"), model.basName) &&
                                  !model.rowIn(ModelGroup::PrintTextForm1ExcludeModels);
    if (cpclByCapability || model.baseIn(ModelGroup::PrintTextCpclModels))
        return OpenTextWindow(ctx, QStringLiteral("T_frmPrintTextLabelCpclAlderbt"));
    // Otherwise ProtocolType picks the window: 1 gives the label window, and any other value gives
    // the plain text window.
    return OpenTextWindow(ctx,
                          ProtocolType == 1 ? QStringLiteral("T_frmPrintTextLabel") : QStringLiteral("T_frmPrintText"));
}

bool OpenDownloadWindow(const QString &windowClass, const SelectedModelContext &ctx)
{
    Tspl_PortClose();
    return OpenWindow(ctx, windowClass);
}

bool RunOpenedFunction(MainFunction function, const SelectedModelContext &ctx)
{
    // The context must already hold the names and lookups; the switch reads ProtocolType as the
    // prologue left it.
    const ModelTests model{ctx.defName, ctx.basName, ctx.lookups};
    switch (function) {
    case MainFunction::PrintConfig:
        PrintConfig(model);
        return true;
    case MainFunction::AutoLearn:
        AutoLearn(model);
        return true;
    case MainFunction::ContinuousLearn:
        return ContinuousLearn(model);
    case MainFunction::PaperLearnWith:
        return AskThenDo(QStringLiteral("FormMain_Label_PaperLightLearnTip"), "rec_paper_learn");
    case MainFunction::PaperLearnWithout:
        return AskThenDo(QStringLiteral("FormMain_Label_NoPaperLightLearnTip"), "rec_nopaper_learn");
    case MainFunction::FrontLearn:
        return FrontLearn(model);
    case MainFunction::PrintModuleTest:
        PrintModuleTest(model);
        return true;
    case MainFunction::FactorySettings:
        return FactorySettings(model);
    case MainFunction::SensorGraph:
        KvDoRelease("graph_sensor");
        return true;
    case MainFunction::PrinterInformation:
        return PrinterInformation(ctx);
    case MainFunction::PrintText:
        return PrintText(model, ctx);
    case MainFunction::DownloadUserFont:
        return OpenDownloadWindow(QStringLiteral("TfrmDLUF"), ctx);
    case MainFunction::DownloadFont:
        return OpenDownloadWindow(QStringLiteral("TfrmDLF"), ctx);
    case MainFunction::DownloadFile:
        return OpenDownloadWindow(model.baseIn(QStringLiteral("DLFile_Oak")) ? QStringLiteral("TfrmDLFile_Oak")
                                                                             : QStringLiteral("TfrmDLFile"),
                                  ctx);
    }
    // Reached only for a value outside the enum.
    return false;
}

// Steps 1 and 2 of every prologue: rebind, then the USB identity where group B asks for it.
bool RebindAndCheckIdentity(const SelectedModelContext &ctx)
{
    // Rebinding is optional and runs only when the context supplies it.
    if (ctx.rebind)
        ctx.rebind();
    // Models in the no-command-test group, and those without FTNNo_ReadPrtBasicInfo_0, skip the
    // identity check and pass.
    if (InGroup(ModelGroup::NoCommandTestModels, ctx.defName) ||
        !ctx.lookups.hasFtnMobile(QStringLiteral("FTNNo_ReadPrtBasicInfo_0")))
        return true;
    // The identities of the current port are checked against the base model; on failure the
    // check's text is shown and the function stops.
    const UsbIdentityCheck check = CheckUsbIdentity(ctx.basName, UsbIdentitiesOfPort(CurPortDescriptor));
    if (!check.ok)
        ShowInfo(check.errorText);
    return check.ok;
}

// Opens the TSPL port; false when the function must stop (after the open-failure box).
bool OpenForFunction()
{
    const int32_t status = Tspl_PortOpen(CurPortDescriptor);
    // A busy port counts as open.
    if (status == LibOk || status == LibPortBusy)
        return true;
    ShowOpenFailure(status);
    // In debug mode the function goes on after the failure box.
    return IsDebugMode();
}

void ShowProtocol(const SelectedModelContext &ctx, const QString &step)
{
    if (ctx.showProtocol)
        ctx.showProtocol(ProtocolDisplayName(ProtocolType) + QStringLiteral(",ProtocolType(") + step + ')');
}

struct ParameterRow {
    QStringList keys;             // capability lists tested on the base model
    QList<ModelGroup> baseGroups; // compiled-in groups tested on the base model
    QString window;
    QString olderWindow; // for older firmware (empty: none)
    QString minimumVersion;
};

// Rows 1 to 19 of the parameter-window table in order; row 2 (Birch) and the row model of
// row 19 are handled where the table is read.
const std::vector<ParameterRow> &ParameterRows()
{
    // The table's order is its priority: the first row whose lists hold the model wins, so a model
    // listed in two rows gets the earlier row's window.
    static const std::vector<ParameterRow> rows{
        {{"Beryl_NoNetParameterSetting"}, {}, "T_frmParaSet_Willow_Yew", {}, {}},
        {{"Birch_ParameterSetting"}, {}, "T_frmParaSet_Birch", {}, {}},
        {{"Alder_ParameterSetting"},
         {ModelGroup::AlderFormModelsA, ModelGroup::AlderFormModelsB},
         "T_frmParaSet_Alder",
         {},
         {}},
        {{"Oleander_ParameterSetting"}, {}, "T_frmParaSet_Oleander", {}, {}},
        {{"Linden_ParameterSetting"}, {}, "T_frmParaSet_Linden", {}, {}},
        {{"Poplar_ParameterSetting"}, {}, "T_frmParaSet_Poplar", {}, {}},
        {{"Cypress_ParameterSetting"}, {}, "T_frmParaSet_Cypress", {}, {}},
        {{"Cedar_ParameterSetting"},
         {ModelGroup::CedarFormModelsA, ModelGroup::CedarFormModelsB},
         "T_frmParaSet_Cedar",
         {},
         {}},
        {{"Myrtle_ParameterSetting"}, {}, "T_frmParaSet_Myrtle", {}, {}},
        {{"Beech_ParameterSetting"}, {}, "T_frmParaSet_Beech", {}, {}},
        {{"Larch_ParameterSetting"}, {ModelGroup::LarchFormModels}, "T_frmParaSet_Larch", {}, {}},
        {{"Pine_ParameterSetting"}, {}, "T_frmParaSet_Pine", "T_frmParaSet_Pine_Gannet", "1.0.0"},
        {{"Rowan_ParameterSetting", "Cobalt_ParameterSetting"}, {}, "T_frmParaSet_Rowan", {}, {}},
        {{"Spruce_ParameterSetting"}, {}, "T_frmParaSet_Spruce", {}, {}},
        {{"Maple_ParameterSetting"}, {}, "T_frmParaSet_Maple", {}, {}},
        {{"Beryl_ParameterSetting"}, {}, "T_frmParaSet_Willow", "T_frmParaSet_Willow_Gannet", "1.03.0"},
        {{}, {ModelGroup::HazelFormModels}, "T_frmParaSet_Hazel", {}, {}},
        {{"Sumac_ParameterSetting"}, {}, "T_frmParaSet_Sumac", "T_frmParaSet_Sumac_Gannet", "1.0.0"},
        {{"Oak_ParameterSetting"}, {}, "T_frmParaSet_Oak", {}, {}},
    };
    return rows;
}

// These are 1-based row numbers into the table above.
const int BirchRow = 2;
const int OakRow = 19;

// The list of a row that holds the model ("" when none does).
std::optional<QString> MatchedList(const ParameterRow &row, int number, const ModelTests &model)
{
    // Capability keys are tried first, then compiled-in groups on the base name, and for the Oak
    // row last, a group tested on the row name.
    for (const QString &key : row.keys) {
        const QString list = model.lookups.capability(key);
        if (InModelListFull(model.basName, list))
            return list;
    }
    for (const ModelGroup group : row.baseGroups) {
        if (model.baseIn(group))
            return BuiltinModelGroup(group);
    }
    if (number == OakRow && model.rowIn(ModelGroup::OakFormModels))
        return BuiltinModelGroup(ModelGroup::OakFormModels);
    return std::nullopt;
}

QString WindowOfRow(const ParameterRow &row, int number, const ModelTests &model)
{
    // The Birch row opens the Alder window when the printer has an Alder USB identity.
    if (number == BirchRow && model.hasAlderIdentity())
        return QStringLiteral("T_frmParaSet_Alder");
    // For a row with a minimum version, firmware that firmwareAtLeast rejects gets olderWindow.
    // Pine below "1.0.0", for example, gets T_frmParaSet_Pine_Gannet.
    if (!row.minimumVersion.isEmpty() && !model.lookups.firmwareAtLeast(row.minimumVersion))
        return row.olderWindow;
    return row.window;
}

} // namespace

// ---- names ----

const std::vector<NamedFunction> &WindowlessFunctions()
{
    // Being listed here is what makes a function windowless, both for NeedsNoWindow and for the
    // command-line names.
    static const std::vector<NamedFunction> functions{
        {QStringLiteral("print-config"), MainFunction::PrintConfig},
        {QStringLiteral("auto-learn"), MainFunction::AutoLearn},
        {QStringLiteral("continuous-learn"), MainFunction::ContinuousLearn},
        {QStringLiteral("paper-learn-with"), MainFunction::PaperLearnWith},
        {QStringLiteral("paper-learn-without"), MainFunction::PaperLearnWithout},
        {QStringLiteral("front-learn"), MainFunction::FrontLearn},
        {QStringLiteral("print-module-test"), MainFunction::PrintModuleTest},
        {QStringLiteral("factory-settings"), MainFunction::FactorySettings},
        {QStringLiteral("sensor-graph"), MainFunction::SensorGraph},
    };
    return functions;
}

std::optional<MainFunction> WindowlessFunctionByName(const QString &cliName)
{
    for (const NamedFunction &named : WindowlessFunctions()) {
        // An exact, case-sensitive comparison.
        if (named.cliName == cliName)
            return named.function;
    }
    return std::nullopt;
}

bool NeedsNoWindow(MainFunction function)
{
    for (const NamedFunction &named : WindowlessFunctions()) {
        if (named.function == function)
            return true;
    }
    return false;
}

DispatchLookups DispatchLookups::Defaults()
{
    DispatchLookups lookups;
    lookups.capability = [](const QString &key) { return ReadCapability(key); };
    lookups.hasFtn = [](const QString &name, const QString &model) { return HasFtn(name, model).holds; };
    // False when TrelVar is null.
    lookups.hasFtnMobile = [](const QString &name) { return TrelVar && TrelVar->HasFtnMobile(name).holds; };
    lookups.usbIdentity = [] { return ReadUsbIdentity(); };
    lookups.firmwareAtLeast = [](const QString &minimum) { return FirmwareVersionCheck(minimum); };
    return lookups;
}

// ---- MouseClick ----

bool RunFunctionPrologue(const SelectedModelContext &ctx)
{
    if (!RebindAndCheckIdentity(ctx))
        return false;
    if (!OpenForFunction()) {
        // The port is closed even though opening it failed.
        Tspl_PortClose();
        return false;
    }
    // Set to 1 before the first display, so step 02_01 shows that value until detection replaces
    // it.
    ProtocolType = 1;
    ShowProtocol(ctx, QStringLiteral("02_01"));
    ProtocolType = DetectProtocol(ctx.basName);
    ShowProtocol(ctx, QStringLiteral("02_02"));
    if (IsDebugMode())
        ShowInfo(QStringLiteral("Test:ProtocolType:") + QString::number(ProtocolType));
    return true;
}

bool RunWindowPrologue(const SelectedModelContext &ctx)
{
    return RebindAndCheckIdentity(ctx);
}

bool RunScanTestPrologue(const SelectedModelContext &ctx)
{
    if (!RebindAndCheckIdentity(ctx))
        return false;
    // Unlike OpenForFunction, debug mode does not let a failed open go on.
    const int32_t status = Tspl_PortOpen(CurPortDescriptor);
    if (status == LibOk || status == LibPortBusy)
        return true;
    ShowOpenFailure(status);
    return false;
}

void RecreatePrinterAfterCommandTest(const QString &mapModelName)
{
    const int32_t status = Tspl_PrinterCreator(CommandTestModelWord(mapModelName));
    if (status != LibOk)
        ShowError(LangText(QStringLiteral("_Err_CreatePrinter")) + QLatin1Char(':') + QString::number(status));
}

QString CommandTestModelWord(const QString &mapModelName)
{
    // The first group that holds the name wins. A name in no group comes back unchanged and is
    // used as the printer word.
    if (InGroup(ModelGroup::CmdTestOakModels, mapModelName))
        return QStringLiteral("Oak100");
    if (InModelListFull(mapModelName, BuiltinModelGroup(ModelGroup::CedarFormModelsB)))
        return QStringLiteral("Sequoia");
    if (InGroup(ModelGroup::CmdTestAlderModels, mapModelName))
        return QStringLiteral("Alder");
    if (InGroup(ModelGroup::CmdTestRowanModels, mapModelName))
        return QStringLiteral("Rowan58");
    return mapModelName;
}

void CloseFunctionPorts()
{
    Tspl_PortClose();
    // The PrtLib port is closed only when a printer object exists that is not the TSPL one.
    if (PrtLib_GetPrinter() && PrtLib_GetPrinter() != Tspl_GetPrinter())
        PrtLib_PortClose();
}

bool RunMainFunction(MainFunction function, const SelectedModelContext &ctx)
{
    if (!RunFunctionPrologue(ctx))
        return false;
    const bool ran = RunOpenedFunction(function, ctx);
    // The ports are closed whatever the function returned.
    CloseFunctionPorts();
    return ran;
}

// ---- parameter window ----

ParameterWindowChoice ChooseParameterWindow(const QString &defName, const QString &basName,
                                            const DispatchLookups &lookups)
{
    const ModelTests model{defName, basName, lookups};
    const std::vector<ParameterRow> &rows = ParameterRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The index is 0-based and the row number 1-based, so index 0 is row 1.
        const int number = int(index) + 1;
        if (const auto list = MatchedList(rows[index], number, model))
            return {number, WindowOfRow(rows[index], number, model), *list};
    }
    // No row matched: row 20, the Rowan window, and the placeholder list text.
    return {20, QStringLiteral("T_frmParaSet_Rowan"), QStringLiteral("...")};
}

void RunParameterSetting(const SelectedModelContext &ctx)
{
    // The port is opened only after the identity check passes. On either failure the function
    // returns without closing any port.
    if (!RebindAndCheckIdentity(ctx) || !OpenForFunction())
        return;
    // Unlike RunFunctionPrologue, ProtocolType is not set to 1 first.
    ProtocolType = DetectProtocol(ctx.basName);
    if (IsDebugMode())
        ShowInfo(QStringLiteral("Test - PrtDefName:%1,PrtBasName:%2,ProtocolType:%3,%4")
                     .arg(ctx.defName, ctx.basName, QString::number(ProtocolType), ProtocolDescription(ProtocolType)));
    const ParameterWindowChoice choice = ChooseParameterWindow(ctx.defName, ctx.basName, ctx.lookups);
    if (IsDebugMode())
        ShowInfo(choice.row == 20 ? QStringLiteral("Other Prt...(...)")
                                  : CatalogueTextWith(QStringLiteral("Lang_Pos_00010030_11"), choice.matchedList));
    // Whether the window opened is not checked; the ports are closed either way.
    OpenWindow(ctx, choice.windowClass);
    CloseFunctionPorts();
}

// ---- firmware ----

QString FirmwareRoute::describe() const
{
    switch (kind) {
    case Kind::Window:
        return QStringLiteral("window ") + windowClass;
    case Kind::AskUpdateMethod:
        return QStringLiteral("ask update method");
    case Kind::ExternalTool:
        break;
    }
    // An empty mode command means the tool runs without one. Any other command is shown as
    // space-separated upper-case hex, for example "AB CD".
    if (modeCommand.isEmpty())
        return QStringLiteral("tool");
    if (modeCommand == DfuModeLine)
        return QStringLiteral("tool after ZZZDFUMODE");
    return QStringLiteral("tool after ") + QString::fromLatin1(modeCommand.toHex(' ').toUpper());
}

FirmwareRoute ChooseFirmwareRoute(const QString &defName, const QString &basName, const DispatchLookups &lookups,
                                  bool methodChosen)
{
    using Kind = FirmwareRoute::Kind;
    const ModelTests model{defName, basName, lookups};
    const FirmwareRoute hazelWindow{Kind::Window, HazelFirmwareWindow, {}};
    // The ComDfu group on the row name is decided before any question about the method.
    if (model.rowIn(ModelGroup::ComDfuModels))
        return hazelWindow;
    // The method is asked when the FTN entry or the extra group says so, unless the base model is
    // in the exclude group.
    const bool asksMethod = (lookups.hasFtn(QStringLiteral("FTNNo_Dfu_UpdateMethod1"), basName) ||
                             model.rowIn(ModelGroup::DfuTypeExtraModels)) &&
                            !model.baseIn(ModelGroup::DfuTypeExcludeModels);
    // Without a chosen method this returns AskUpdateMethod; the caller asks and then calls again
    // with methodChosen true.
    if (asksMethod && !methodChosen)
        return {Kind::AskUpdateMethod, {}, {}};
    if (model.baseIn(QStringLiteral("IsbtnGDL")))
        return {Kind::Window, QStringLiteral("TfrmGDL"), {}};
    if (model.baseIn(QStringLiteral("Hazel_DFU")))
        return hazelWindow;
    if (model.eitherIn(ModelGroup::DfuTypeExcludeModels))
        return model.hasAlderIdentity() ? hazelWindow : FirmwareRoute{Kind::ExternalTool, {}, DfuModeLine};
    if (model.eitherIn(ModelGroup::DfuPairModels))
        return hazelWindow;
    // The fallback: the external tool, with the mode command BootModeCommand picks for the base
    // model.
    return {Kind::ExternalTool, {}, BootModeCommand(basName, lookups)};
}

QByteArray BootModeCommand(const QString &basName, const DispatchLookups &lookups)
{
    // A tail match in DFUWithoutCMD gives an empty command, so the tool runs without a mode
    // command.
    if (InModelListTail(basName, lookups.capability(QStringLiteral("DFUWithoutCMD"))))
        return {};
    return InModelListFull(basName, lookups.capability(QStringLiteral("Alder_DfuMode"))) ? AlderDfuMode : DfuModeLine;
}

UpdateMethodRead ReadUpdateMethod()
{
    UpdateMethodRead read;
    read.openStatus = Tspl_PortOpen(CurPortDescriptor);
    if (!read.opened())
        return read;
    // Waits 200 on the reply, then trims and upper-cases it, so "bin\r\n" matches BIN.
    const QString reply = KvGetValWait(QByteArrayLiteral("update_method"), 200).trimmed().toUpper();
    // The port is closed only when this call's open returned LibOk; a busy result leaves the port
    // as it was found.
    if (read.openStatus == LibOk)
        Tspl_PortClose();
    // Any reply other than BIN or DFU leaves the code at its default.
    if (reply == QLatin1String("BIN"))
        read.code = kBinMethodCode;
    else if (reply == QLatin1String("DFU"))
        read.code = kDfuMethodCode;
    return read;
}
