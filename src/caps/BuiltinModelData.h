#pragma once
// The product's compiled-in model data, all in one place (BuiltinModelData.cpp): the lists
// appended to capability keys, the model groups that features test, the lists of the
// capability names held in the program and the model data of each built-in edition.
// Everything else about a model comes from the files beside the program (files/).
// Lists are model lists in the usual form (",A,B,"); see ModelList.h for the tests.
#include "core/OemClass.h"
#include <QString>
#include <QStringList>
#include <vector>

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
    // parameter windows of the key-value forms (listed model unless said otherwise)
    HeronModels,           // the Oak-form model with DPL, print size, offsets and settings files
    SequoiaModels,         // offset row in dots in two editions
    IbisModels,            // fixed print method; "ESC" among the Beech form's command sets
    OakEplModels,          // the EPL capability of the listed model
    OakDplModels,          // the DPL capability of the listed model
    KeepTscModels,         // base models whose "tsc" reply is shown as it stands
    OakHeadTypeModels,     // print-head type choice
    OakMacDisplayModels,   // the Ethernet MAC address is shown
    OakNoEthernetModels,   // no Ethernet tab
    OakNoSerialModels,     // no serial tab
    WithoutEthDhcpModels,  // the eight "without" groups: one optional value each
    WithoutEthIpModels,
    WithoutEthMaskModels,
    WithoutEthGatewayModels,
    WithoutComBaudModels,
    WithoutComWordLengthModels,
    WithoutComStopBitsModels,
    WithoutComParityModels,
    BeechPrintMethodModels, // base models whose print method ("sw_ribbon") the Beech form sets
    BeechNoBluetoothModels, // base models without Bluetooth settings in the Beech form
    // speed list (tail test)
    SpeedFourSingleModel,  // the single model with 4 besides the IPS4 list
    SpeedSixBuiltinModels, // 25 models with 6 besides the IPS6 list
    SpeedFourCapModels,    // the speed-4-cap capability: never more than 4
    SpeedFourNamedModel,   // the named model also capped at 4
    // printer information window
    InfoDateExcludedModels,     // listed models that never show the production date
    InfoRawDateModels,          // base models whose date is read with a raw getval and 8 bytes
    InfoVersionHiddenModels,    // base models without the firmware-version row
    InfoCounterTextModelsA,     // listed models: heat counter as text, already in metres
    InfoCounterTextModelsB,     // listed models: heat counter as text, in mm
    InfoCounterIntegerModels,   // listed models: heat counter as a 32-bit integer, in mm
    InfoMileageMmModels,        // base models whose "mileage" is in mm
    InfoVersionByKeyModels,     // base models: version from "printer_version"
    InfoVersionWaitModels,      // listed models: version from "printer_version" after 200 ms
    InfoTotalMileageModels,     // listed models whose length row reads "total"
    // text printing
    PrintTextWideGapModels,      // base models: label window's TSPL job with GAP, 100 x 80 mm
    PrintTextTallLabelModels,    // base models: label heights 15..300 mm
    PrintTextWideLabelModels,    // base models: label width up to 108 mm
    PrintTextType1ExcludeModels, // listed models kept off the one-CPCL-label-per-line job
    ReceiptPrintModeModels,      // base models whose receipt window reads the print mode first
    ZplReceiptModels,            // base models whose receipt window reads the paper mode first
    ZplExceptionModels,          // the receipt ZPL exception: asks "ppl" before printing
    // RFID settings
    RfidNoPrepareModels,   // base models: no preparation line before a tag command
    RfidPrintPrepareModels,// base models prepared with PRINT (others with CLS)
    RfidCpclHeaderModels,  // base models: CPCL header after the tag command
    RfidPrintAfterModels,  // base models: PRINT after the tag command
    RfidVersionModels,     // base models that show the encoder version
    RfidTwoStepModels,     // base models: write-and-read as a write then a read
    // the Alder key-frame window (listed model unless said otherwise)
    AlderBluetoothModels,      // base models with the Bluetooth tab besides "Alder_WithBT"
    AlderBluetoothListedModel, // the one listed model with it
    AlderLowDensityModels,     // density 0..3
    AlderSingleDensityModel,   // density 1..4
    AlderWideDensityModels,    // density 0..15, rebuilt
    AlderSpeedSixStartModels,  // speed list starts 2..6
    AlderSpeedFiveStartModels, // speed list starts 2..5
    AlderCommandSetModels,     // speed 2..4, the command-set row instead of the speed row
    AlderEthernetModels,       // Ethernet tab
    AlderWifiModels,           // WiFi tab
    AlderLidModels,            // lid positioning row
    JuniperModel,              // heat-table fine tune row
    AlderNoReleaseModels,      // no release row and no code-page row
    AlderNoDrainModels,        // pending input is not drained before reading and writing
    AlderTwoPaperTypeModels,   // base models: no third paper-type item
    AlderCodePageBaseModels,   // base models whose code page is always readable
    AlderNoCodePageBaseModels, // base models whose code page never is
    AlderReleaseBaseModels,    // base models with the release row without the capability
    AlderLowSpeedModels,       // base or listed: slowest speed 2
    AlderSpeedThreeBaseModels, // slowest speed 3
    AlderTopSpeedFiveModels,   // fastest speed 5
    AlderTopSpeedFourModels,   // fastest speed 4
    FrameCodePageGroupOne,     // the first code-page variant of the frame forms
    HazelPairModels,           // the signed print-stop encoding and three-character stop edit
    HazelCutterModel,          // the cutter row and every optional row settable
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

// The compiled-in model data of the per-model function objects, the USB identity rules and
// the printer map (BuiltinModelData_Functions.cpp). Kept beside BuiltinModelData.cpp in the
// same style: model lists are ",A,B," texts (ModelList.h), identities "VID_vvvv&PID_pppp".

// A model's function-object data, by the class name of its profile ("TFtnA_Dogwood"). The
// identity group texts follow from it: group 1 matches identity1 and resolves to modelName,
// group 2 matches identity2 and resolves to variantName1, its third matcher identity3 and
// variantName2.
struct FtnAProfileData {
    QString modelName = {}; // the printer-list name that chooses the profile
    QString identity1 = {}, identity2 = {}, identity3 = {};
    QString variantName1 = {}, variantName2 = {};
    QString fallbackName = {}, fallbackTarget = {}; // a model named fallbackName resolves to fallbackTarget
    QString identityList1 = {}, identityList2 = {}; // models the identity groups 1 and 2 apply to
    bool alwaysCheck1 = false, alwaysCheck2 = false;
    QString displayIdentityList = {};             // models shown with identity1 and identity2
    QString versionName1 = {}, versionName2 = {}; // what tool-version keys "1" and "2" stand for
    // Identities a technician types for a printer in another print mode (print-mode models).
    struct Temporary {
        QString models, identity, resolvedName;
    };
    Temporary temporaryA = {}, temporaryB = {};
};

// Empty data for an unknown class name (and for "TFtnA_TheTempA", the blank profile).
FtnAProfileData BuiltinFtnAProfile(const QString &className);

// Model groups of the function objects and the name resolution, named by their role.
enum class FtnAGroup {
    // switches of TASetFtnA
    HasVersionEntries,
    HasEntry2,
    HasEntry99, // only with the diagnostic-display marker
    SwitchFour,
    Entry1Annotated,
    Entry2AnnotatedV2,
    Entry2AnnotatedV4,
    // name resolution
    UsbIdentified,     // models whose USB identity is checked at all
    UsbTier2,          // models checked against the second tier of rules
    KeepRowName,       // rows whose name the command library may not replace
    TemporaryIdentity, // models that take a typed temporary identity
};
QString BuiltinFtnAGroup(FtnAGroup group);

// One compiled-in USB identity rule. A device matches when its identity contains one of the
// expected identities; a rule that does not resolve only sets the identity to show.
struct UsbIdentityRule {
    QString models;
    QStringList expected;
    QString name; // the resolved name, also recorded beside the expected identities
    bool resolves = true;
};
// Rules 1 to 4 (first tier) and 5 and 6 (second tier), in this order.
const std::vector<UsbIdentityRule> &BuiltinUsbIdentityRules();

// TASetFtnA.MapName: the four models mapped by name, and their library model names.
struct FtnANameMapping {
    QString model, mapped;
};
const std::vector<FtnANameMapping> &BuiltinFtnANameMappings();

// The two base models that imply tool-version keys "1" and "2".
QString ImpliedVersionModel1();
QString ImpliedVersionModel2();

// The catalogue model whose rows keep their own name as base model when nothing resolves.
QString KeepOwnNameModel();
