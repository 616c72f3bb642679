#pragma once
// The product's compiled-in model data, all in one place (BuiltinModelData.cpp): the lists
// appended to capability keys, the model groups that features test, the lists of the
// capability names held in the program and the model data of each built-in edition.
// Everything else about a model comes from the files beside the program (files/).
// Lists are model lists in the usual form (",A,B,"); see ModelList.h for the tests.
#include "core/OemClass.h"
#include <QString>
#include <QStringList>

// The list compiled in for a capability key of section "ParameterSet" (key compared
// ignoring case, as the file's keys are); empty for keys without one.
QString CapabilityExtension(const QString &key);
// The keys that carry a compiled-in list, in table order.
QStringList ExtendedCapabilityKeys();

// Model groups named by their role. Groups of the main window keep the names it uses.
enum class ModelGroup {
    // capability names held in the program ("FTNNo_..." of HasFtnMobile)
    WifiSet_0,
    WifiSet_0_Type1,
    WifiSet_0_Type2_Garnet,
    WifiReset_0,
    AdvancedSettings_0,
    Bluetooth_0_SetBTFun2, // also answers "FTNNo_ProtocolTypeGet_0"
    ReadPrtBasicInfo_0,
    // the capability holder's own list: three of its six single names and two more
    FtnMobileFamily,
    // the Mobile_VORN edition: its print-text list and the values expected in the
    // capability file for four keys
    VornPrintText,
    VornIsbtnSetArabic,
    VornIsbtnDownloadImages,
    VornQuinceParameterSetting,
    VornRedbudParameterSetting,
    // selection-time switches
    TwoCommandSetModels,
    PaperModeModels,
    PaperModeFrameModelsA,
    PaperModeFrameModelsB,
    PaperModeReplyKind1Models,
    PaperModeReplyKind2Models,
    ExtraFeedModels,
    ReleasePaperModels,
    // main window: button visibility and function dispatch
    LightLearnModels,
    NoSysParaModels,
    ContinueLearnModelsA,
    ContinueLearnModelsB,
    FrontLearnExtraModels,
    WifiFirmwareModels,
    NoCommandTestModels,
    BatchUpdateModels,
    ComDfuModels,
    SelfTestModels,
    FrontLearnAskModels,
    FrontLearnAdModels,
    FrontSnsLearnModels,
    FrontLearnIdModels,
    FrontLearnPairModels,
    FrontLearnCmdModels,
    PrintTextCpclModels,
    PrintTextFrameModels,
    AlderFormModelsA,
    AlderFormModelsB,
    CedarFormModelsA,
    CedarFormModelsB,
    LarchFormModels,
    HazelFormModels,
    OakFormModels,
    DfuTypeExcludeModels,
    DfuTypeExtraModels,
    DfuPairModels,
    CmdTestOakModels,
    CmdTestAlderModels,
    CmdTestRowanModels,
    CommandTestModels,           // built-in list beside "IsbtnCommandTest"
    FrontCalibrationModels,      // front-sensor learning by the ZZZFRONT command
    PrintTextForm1ExcludeModels, // row models that never get the CPCL text window by capability
    // command catalogue forcing groups
    FrontLearnQuestionModels, // code "0302000001"
    CodePageModels,           // code "0142020002"
    // downloads and firmware
    DirectLanguageModels,         // seven Oak-family models with their own download commands
    DirectLanguageExtendedModels, // the same and one more
    TemplateDirectModels,         // the first four of the direct-language models
    WifiModuleModels,             // firmware update in WiFi mode enters OTA by key-value
    NoUpdateEntryModels,          // the packet window sends no update-mode command
    // printer map
    PineMappedModels, // library model "Pine" when nothing else maps them
    SallowBrandedModels,
};

QString BuiltinModelGroup(ModelGroup group);

// The single named exception of the release-paper group.
QString ReleasePaperExceptionModel();
// The capability holder's six single model names.
QStringList FtnSingleModels();
// The USB identity prefix of the newer firmware generation ("VID_...&PID_...").
QString AlderUsbIdPrefix();

// The model data of a built-in edition, by its class name; empty data for unknown names.
OemModelData BuiltinEditionModels(const QString &className);
