// The model data compiled into the program. The line (see docs/models.md):
//  - Oak family (key-value protocol, languages asked with "ppl"): Oak100, Oak200, Oak300,
//    Oak100R (RFID), Heron (also DPL), Ibis, Sequoia, Osprey (Ethernet); Egret (ZPL only);
//  - Beech (key-value form) and Beech-S (scanner); Alder, Alder-BT, Alder-W, Alder-E and
//    Juniper (binary key frames); Hazel, Hazel-C, Hazel-L (key frames, packet firmware);
//  - block-form label printers: Birch, Pine, Sumac, Beryl (Willow forms), Spruce, Maple,
//    Linden, Poplar, Cypress, Cedar, Myrtle, Larch, Peony, Oleander, and Jasper;
//  - receipt printers (ESC/POS): Rowan58, Rowan80, Cobalt, Vega, Quince, Garnet, Quartz;
//  - mobile CPCL printers with function objects: Acacia, Aspen, Holly (each also -BT),
//    Jacaranda, and the print-mode switching Dogwood, Catalpa and Banyan; Redbud;
//  - edition rebadges (birds): Wren, Finch, Lark, Robin, Thrush, Tern, Kestrel, Merlin,
//    Plover, Linnet, Sparrow, Swift, Starling; Pinyon58/80/108 (Pine engine), Holly-PW
//    (Pellow's Holly), Catalpa-P1/P2 (programmer prototypes).
// The compiled-in extensions of capability keys carry the models the program itself knows
// (function-object models, Juniper and the newest Oak300), so an older capability file
// still serves them.
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "caps/ReceiptModelData.h"
#include <QStringView>
#include <vector>

namespace {

// Pairs a capability key with the comma-wrapped list of models that gain that key. Both members
// are views onto string literals with static storage, so the table owns no data and can be built
// at compile time.
struct Extension {
    // Matched against the caller's key without regard to case by CapabilityExtension, so "ips5"
    // finds the "IPS5" row.
    QStringView key;
    // Each list starts and ends with a comma, the form in which a search for ",Name," finds only
    // whole names: ",Alder," is not found in ",Alder-BT,". Some rows hold an empty list; such a
    // key is listed but adds no model.
    QStringView models;
};

// CapabilityExtension scans this array from the top and stops at the first match. Order therefore
// matters only if a key were repeated, and then only the earlier row would ever be returned.
// ExtendedCapabilityKeys reports the keys in this same order.
constexpr Extension extensions[] = {
    {u"Alder_AutoLearn", u",Juniper,"},
    {u"Alder_DfuMode", u",Juniper,"},
    {u"Alder_FactorySetting", u",Juniper,"},
    {u"Alder_Mileage", u",Juniper,"},
    {u"Alder_ParameterSetting", u",Juniper,"},
    {u"Alder_PrintSelf", u",Juniper,"},
    {u"Alder_PrintTextLanguageDisable", u",Juniper,"},
    {u"Alder_WithBT", u",Juniper,"},
    {u"BirchWithBT", u",Acacia-BT,Aspen-BT,"},
    {u"Birch_ParameterSetting", u""},
    {u"FTN_Dfu_Head_BinType1", u",Dogwood,Catalpa,Banyan,"},
    {u"FTN_Dfu_UpdateMethod1", u",Catalpa,"},
    {u"FTN_GetFirmwareVer_Type1", u",Dogwood,Catalpa,Banyan,"},
    {u"FTN_GetProduceDate_Type1", u",Dogwood,Catalpa,Banyan,"},
    {u"FTN_PaperWidth_1", u",Acacia,Acacia-BT,"},
    {u"FTN_PrintTextLanguage_NotVisible", u",Holly-PW,"},
    {u"FTN_PrintText_GetPaperMode", u",Dogwood,Catalpa,Banyan,"},
    {u"FTN_PrintText_Type1", u",Acacia,"},
    {u"FTN_btnPrintText_Form1", u",Acacia,Acacia-BT,Juniper,"},
    {u"GDS", u",Oak300,"},
    {u"GetProduceDateByGDS", u",Oak300,"},
    {u"HaveEPL", u",Oak300,"},
    {u"HaveTwoProtocol", u",Oak300,Juniper,Dogwood,Catalpa,Banyan,"},
    {u"IPS4", u",Acacia,Aspen,Holly,"},
    {u"IPS5", u",Juniper,"},
    {u"IPS6", u",Oak300,"},
    {u"IsGeneralDL", u",Oak300,"},
    {u"IsbtnCommandTest", u",Oak300,Juniper,Holly,Holly-BT,"},
    {u"IsbtnDLF", u",Oak300,"},
    {u"IsbtnDLFile", u",Oak300,"},
    {u"IsbtnFrontLearn", u",Oak300,Dogwood,Catalpa,Banyan,Acacia,Holly,Holly-BT,"},
    {u"IsbtnGDL", u",Oak300,"},
    {u"IsbtnLabelSensorPrintImage", u",Oak300,"},
    {u"IsbtnPrinterStatus", u",Oak300,Dogwood,Catalpa,Banyan,"},
    {u"Linden_ParameterSetting", u",Banyan,"},
    {u"NotHaveBT", u",Oak300,"},
    {u"Oak_ParameterSetting", u",Oak300,"},
    {u"PaperWidth108", u",Oak300,"},
    {u"Sequoia_PrintText", u""},
    {u"UseVectorFont", u",Oak300,"},
    {u"btnPrintText_DoType1", u",Acacia,Acacia-BT,"},
    {u"x1", u",Oak300,"},
};

// Maps each ModelGroup to its comma-wrapped model list as a view onto a literal. BuiltinModelGroup
// turns that view into a QString. Adjacent literals, as in the long lists, are joined by the
// compiler into one string with no separator added, so each piece must end with a comma.
QStringView groupModels(ModelGroup group)
{
    // There is no default label, so a compiler can warn when an enumerator lacks a case. A value
    // with no case leaves the switch and reaches the empty return at the end.
    switch (group) {
    case ModelGroup::WifiSet_0:
        // The two literals join into one list; the comma at the end of the first piece keeps
        // Banyan, Garnet and Alder-W as separate names.
        return u",Acacia,Acacia-BT,Aspen,Aspen-BT,Holly,Holly-BT,Holly-PW,Jacaranda,Dogwood,Catalpa,Banyan,Garnet,"
               u"Alder-W,";
    case ModelGroup::WifiSet_0_Type1:
        return u",Acacia,Acacia-BT,Aspen,Aspen-BT,Holly,Holly-BT,Holly-PW,,";
    case ModelGroup::WifiSet_0_Type2_Garnet:
        return u",Garnet,";
    case ModelGroup::WifiReset_0:
        return u",Dogwood,Catalpa,Banyan,";
    case ModelGroup::AdvancedSettings_0:
        return u",Osprey,Garnet,";
    case ModelGroup::Bluetooth_0_SetBTFun2:
        return u",Acacia-BT,Aspen-BT,Holly-BT,Dogwood,Catalpa,";
    case ModelGroup::ReadPrtBasicInfo_0:
        return u",Acacia,Acacia-BT,Aspen,Aspen-BT,Holly,Holly-BT,";
    case ModelGroup::FtnMobileFamily:
        return u",Acacia,Aspen,Holly,Quince,Redbud,";
    case ModelGroup::VornPrintText:
        return u",Redbud,";
    case ModelGroup::VornIsbtnSetArabic:
        return u",Quince,";
    case ModelGroup::VornIsbtnDownloadImages:
        return u",Quince,Redbud,";
    case ModelGroup::VornQuinceParameterSetting:
        return u",Quince,";
    case ModelGroup::VornRedbudParameterSetting:
        return u",Redbud,";
    case ModelGroup::TwoCommandSetModels:
        return u",Acacia,Acacia-BT,Cedar300,";
    case ModelGroup::PaperModeModels:
        return u",Dogwood,Catalpa,Banyan,Acacia,";
    case ModelGroup::PaperModeFrameModelsA:
        return u",Dogwood,Catalpa,Banyan,";
    case ModelGroup::PaperModeFrameModelsB:
        return u",Dogwood,Catalpa,Acacia,";
    case ModelGroup::PaperModeReplyKind1Models:
        return u",Dogwood,";
    case ModelGroup::PaperModeReplyKind2Models:
        return u",Catalpa,Banyan,";
    case ModelGroup::ExtraFeedModels:
        return u",Acacia,Acacia-BT,Aspen,";
    case ModelGroup::ReleasePaperModels:
        return u",Alder,Alder-BT,Alder-W,Alder-E,Plover,Cedar,Cypress,Sumac,";
    case ModelGroup::LightLearnModels:
        return u",Hazel,Hazel-C,Hazel-L,Rowan80,Finch,";
    case ModelGroup::NoSysParaModels:
        return u",Wren,Finch,Quince,";
    case ModelGroup::ContinueLearnModelsA:
        return u",Alder,Alder-BT,Alder-W,Alder-E,Juniper,";
    case ModelGroup::ContinueLearnModelsB:
        return u",Birch,Birch-BT,";
    // Stacked case labels share one return, so FrontLearnExtraModels and AlderFormModelsA always
    // yield the same list. Editing this list changes both groups; to split them, give one label
    // its own return.
    case ModelGroup::FrontLearnExtraModels:
    case ModelGroup::AlderFormModelsA:
        return u",Alder-W,Juniper,";
    // WifiFirmwareModels and WifiModuleModels share this single-model list through fall-through.
    case ModelGroup::WifiFirmwareModels:
    case ModelGroup::WifiModuleModels:
        return u",Alder-W,";
    case ModelGroup::NoCommandTestModels:
        return u",Rowan58,Cobalt,Quartz,Quince,Redbud,Wren,";
    case ModelGroup::BatchUpdateModels:
        return u",Oak100,Ibis,";
    case ModelGroup::ComDfuModels:
        return u",Hazel,Hazel-C,Dogwood,Catalpa,Banyan,Garnet,Quartz,";
    case ModelGroup::SelfTestModels:
        return u",Jasper,Tern,Pine,Pine-E,Linnet,Sumac,Sumac-E,Sparrow,Beryl,Beryl-SF,Beryl-N,Swift,";
    case ModelGroup::FrontLearnAskModels:
        return u",Hazel,Hazel-C,Hazel-L,Oak100,Oak200,Oak300,Heron,Kestrel,Merlin,Birch,Birch-BT,Acacia,Acacia-BT,"
               u"Aspen,Aspen-BT,Holly,Holly-BT,Holly-PW,Jacaranda,Dogwood,Catalpa,Banyan,Lark,Robin,Thrush,Plover,"
               u"Alder,Alder-BT,Alder-E,Cedar,Cypress,Myrtle,Myrtle-BT,";
    case ModelGroup::FrontLearnAdModels:
        return u",Hazel-L,";
    // FrontSnsLearnModels and PrintTextFrameModels share this list; a change here affects both.
    case ModelGroup::FrontSnsLearnModels:
    case ModelGroup::PrintTextFrameModels:
        return u",Dogwood,Catalpa,Banyan,";
    case ModelGroup::FrontLearnIdModels:
        return u",Alder,Alder-BT,Alder-E,Plover,Birch,Birch-BT,Acacia,Acacia-BT,Aspen,Aspen-BT,";
    case ModelGroup::FrontLearnPairModels:
        return u",Holly,Holly-BT,";
    // FrontLearnCmdModels and TemplateDirectModels share the four-model list that follows.
    case ModelGroup::FrontLearnCmdModels:
    case ModelGroup::TemplateDirectModels:
        return u",Oak100,Oak200,Oak300,Heron,";
    case ModelGroup::PrintTextCpclModels:
        return u",Alder-BT,Redbud,Lark,Acacia-BT,";
    case ModelGroup::AlderFormModelsB:
        return u",Plover,Alder-BT,Alder-E,";
    case ModelGroup::CedarFormModelsA:
        return u",Acacia,Acacia-BT,";
    case ModelGroup::CedarFormModelsB:
        return u",Cedar300,";
    case ModelGroup::LarchFormModels:
        return u",Peony,";
    case ModelGroup::HazelFormModels:
        return u",Hazel,Hazel-C,Hazel-L,";
    case ModelGroup::OakFormModels:
        return u",Ibis,Sequoia,";
    case ModelGroup::DfuTypeExcludeModels:
        return u",Birch,Birch-BT,Cedar,Cedar300,Cypress,Myrtle,Myrtle-BT,Starling,Thrush,";
    case ModelGroup::DfuTypeExtraModels:
        return u",Sumac-E,";
    case ModelGroup::DfuPairModels:
        return u",Spruce,Maple,";
    case ModelGroup::CmdTestOakModels:
        return u",Oak100,Oak300,Heron,Ibis,Osprey,";
    case ModelGroup::CmdTestAlderModels:
        return u",Alder,Alder-BT,Alder-W,Alder-E,Juniper,Birch,Hazel,Hazel-L,";
    case ModelGroup::CmdTestRowanModels:
        return u",Rowan80,";
    case ModelGroup::CommandTestModels:
        return u",Hazel,Hazel-C,Hazel-L,";
    case ModelGroup::FrontCalibrationModels:
        return u",Hazel,Hazel-C,";
    case ModelGroup::PrintTextForm1ExcludeModels:
        return u",Juniper,";
    case ModelGroup::FrontLearnQuestionModels:
        return u",Hazel-L,Peony,";
    case ModelGroup::CodePageModels:
        return u",Alder-E,Plover,";
    case ModelGroup::DirectLanguageModels:
        return u",Oak100,Oak200,Oak300,Heron,Sequoia,Kestrel,Egret,";
    case ModelGroup::DirectLanguageExtendedModels:
        return u",Oak100,Oak200,Oak300,Heron,Sequoia,Kestrel,Egret,Osprey,";
    case ModelGroup::NoUpdateEntryModels:
        return u",Hazel,Hazel-C,Garnet,";
    case ModelGroup::PineMappedModels:
        return u",Pinyon58,Pinyon80,Pinyon108,";
    case ModelGroup::SallowBrandedModels:
        return u",Merlin,";
    // HeronModels and OakDplModels fall through to one list, so both name only Heron.
    case ModelGroup::HeronModels:
    case ModelGroup::OakDplModels:
        return u",Heron,";
    case ModelGroup::SequoiaModels:
        return u",Sequoia,";
    case ModelGroup::IbisModels:
        return u",Ibis,";
    case ModelGroup::OakEplModels:
        return u",Oak300,";
    case ModelGroup::KeepTscModels:
        return u",Ibis,Egret,";
    case ModelGroup::OakHeadTypeModels:
        return u",Oak200,Sequoia,Kestrel,Osprey,";
    case ModelGroup::OakMacDisplayModels:
        return u",Oak100R,Osprey,";
    // Four groups share this Ethernet exclusion list. WithoutEthGatewayModels below is kept apart
    // because it also names Oak100R.
    case ModelGroup::OakNoEthernetModels:
    case ModelGroup::WithoutEthDhcpModels:
    case ModelGroup::WithoutEthIpModels:
    case ModelGroup::WithoutEthMaskModels:
        return u",Oak200,Heron,Ibis,Sequoia,Egret,Merlin,";
    case ModelGroup::WithoutEthGatewayModels:
        return u",Oak200,Heron,Ibis,Sequoia,Egret,Merlin,Oak100R,";
    // Three serial-setting groups share this list. WithoutComStopBitsModels below differs only by
    // adding Ibis.
    case ModelGroup::OakNoSerialModels:
    case ModelGroup::WithoutComBaudModels:
    case ModelGroup::WithoutComWordLengthModels:
    case ModelGroup::WithoutComParityModels:
        return u",Osprey,Egret,";
    case ModelGroup::WithoutComStopBitsModels:
        return u",Osprey,Egret,Ibis,";
    case ModelGroup::BeechPrintMethodModels:
        return u",Beech,Oak200,Kestrel,";
    case ModelGroup::BeechNoBluetoothModels:
        return u",Beech-S,Egret,";
    case ModelGroup::SpeedFourSingleModel:
        return u",Redbud,";
    case ModelGroup::SpeedSixBuiltinModels:
        return u",Oak300,Kestrel,Merlin,Beech,Beech-S,Hazel,Hazel-C,Hazel-L,Sumac,Sumac-E,Sparrow,Beryl,Beryl-SF,"
               u"Beryl-N,Swift,Spruce,Maple,Linden,Poplar,Cypress,Myrtle,Myrtle-BT,Larch,Peony,Oleander,";
    case ModelGroup::SpeedFourCapModels:
        return u",Acacia-BT,";
    case ModelGroup::SpeedFourNamedModel:
        return u",Holly-PW,";
    case ModelGroup::InfoDateExcludedModels:
        return u",Oak100R,Osprey,Egret,Ibis,Merlin,Beech-S,";
    // InfoRawDateModels and InfoVersionWaitModels share the list that names only Sequoia.
    case ModelGroup::InfoRawDateModels:
    case ModelGroup::InfoVersionWaitModels:
        return u",Sequoia,";
    case ModelGroup::InfoVersionHiddenModels:
        return u",Egret,";
    case ModelGroup::InfoCounterTextModelsA:
        return u",Alder-W,";
    case ModelGroup::InfoCounterTextModelsB:
        return u",Alder-E,";
    case ModelGroup::InfoCounterIntegerModels:
        return u",Plover,";
    case ModelGroup::InfoMileageMmModels:
        return u",Alder-BT,";
    case ModelGroup::InfoVersionByKeyModels:
        return u",Osprey,Beech-S,";
    case ModelGroup::InfoTotalMileageModels:
        return u",Alder-W,Alder-E,";
    case ModelGroup::PrintTextWideGapModels:
        return u",Pinyon80,Pinyon108,";
    case ModelGroup::PrintTextTallLabelModels:
        return u",Pinyon108,Oak300,Cedar300,Maple,Spruce,Linden,";
    case ModelGroup::PrintTextWideLabelModels:
        return u",Pinyon108,Oak300,Cedar300,Maple,Spruce,Linden,Poplar,Peony,";
    case ModelGroup::PrintTextType1ExcludeModels:
        return u",Juniper,";
    case ModelGroup::ReceiptPrintModeModels:
        return u",Dogwood,Catalpa,Banyan,Catalpa-P1,Catalpa-P2,,";
    case ModelGroup::ZplReceiptModels:
        return u",Garnet,Cobalt,Vega,Jacaranda,";
    case ModelGroup::ZplExceptionModels:
        return u",Egret,";
    case ModelGroup::RfidNoPrepareModels:
        return u",Osprey,";
    case ModelGroup::RfidPrintPrepareModels:
        return u",Oak200,";
    case ModelGroup::RfidCpclHeaderModels:
        return u",Acacia,";
    case ModelGroup::RfidPrintAfterModels:
        return u",Oak200,";
    case ModelGroup::RfidVersionModels:
        return u",Oak100,Oak100R,Oak200,";
    case ModelGroup::RfidTwoStepModels:
        return u",Oak200,";
    case ModelGroup::AlderBluetoothModels:
        return u",Alder-BT,Birch-BT,Acacia-BT,Myrtle-BT,";
    // AlderBluetoothListedModel and AlderSingleDensityModel both resolve to Plover alone.
    case ModelGroup::AlderBluetoothListedModel:
    case ModelGroup::AlderSingleDensityModel:
        return u",Plover,";
    // Six Alder groups share this two-model list; changing it moves Birch and Birch-BT in or out
    // of all six at once.
    case ModelGroup::AlderLowDensityModels:
    case ModelGroup::AlderSpeedFiveStartModels:
    case ModelGroup::AlderNoReleaseModels:
    case ModelGroup::AlderNoDrainModels:
    case ModelGroup::AlderTwoPaperTypeModels:
    case ModelGroup::AlderTopSpeedFiveModels:
        return u",Birch,Birch-BT,";
    // Four groups share the Alder-W and Juniper list that follows.
    case ModelGroup::AlderWideDensityModels:
    case ModelGroup::AlderSpeedSixStartModels:
    case ModelGroup::AlderLidModels:
    case ModelGroup::AlderCodePageBaseModels:
        return u",Alder-W,Juniper,";
    // Four groups share the list below, which names only Alder-E.
    case ModelGroup::AlderCommandSetModels:
    case ModelGroup::AlderEthernetModels:
    case ModelGroup::AlderSpeedThreeBaseModels:
    case ModelGroup::AlderTopSpeedFourModels:
        return u",Alder-E,";
    case ModelGroup::AlderWifiModels:
        return u",Alder-W,";
    // JuniperModel and AlderReleaseBaseModels both name only Juniper.
    case ModelGroup::JuniperModel:
    case ModelGroup::AlderReleaseBaseModels:
        return u",Juniper,";
    case ModelGroup::AlderNoCodePageBaseModels:
        return u",Birch,Birch-BT,Alder-BT,";
    case ModelGroup::AlderLowSpeedModels:
        return u",Alder-W,Juniper,Birch,Birch-BT,";
    case ModelGroup::FrameCodePageGroupOne:
        return u",Alder,Alder-BT,Alder-W,Alder-E,Plover,";
    case ModelGroup::HazelPairModels:
        return u",Hazel,Hazel-C,";
    case ModelGroup::HazelCutterModel:
        return u",Hazel-C,";
    }
    // This is reached only for a value with no case. The empty view becomes an empty QString in
    // BuiltinModelGroup, so callers see an empty list rather than a failure.
    return {};
}

// ---- editions ----

using namespace Qt::Literals::StringLiterals;
using Shown = OemModelEntry::Shown;

// One edition's models; protocol lists it does not name stay empty (",").
struct EditionModels {
    // This is the key BuiltinEditionModels compares with ==, so the match is exact and
    // case-sensitive.
    QString className;
    // The entries of this edition in table order, each carrying the Shown flag given by always,
    // diagnostic or programmer. It defaults to empty when a row omits it.
    std::vector<OemModelEntry> models = {};
    // Each entry is written "Name=Target", pairing a shown name with another model name, as in
    // "Wren=Rowan58".
    QStringList modelMap = {};
    // A list holding just "," still has comma form, so a search for ",Name," in it finds nothing.
    // The defaults for tspl, esc and cpcl therefore name no model.
    QString tspl = u","_s;
    QString esc = u","_s;
    QString cpcl = u","_s;
};

// Builds an entry flagged DiagnosticDisplay. The name is kept exactly as given, including the
// "____x" suffixes and the comma-joined names used in the table.
OemModelEntry diagnostic(const QString &name)
{
    return {name, Shown::DiagnosticDisplay};
}

// Builds an entry flagged ProgrammerRole. The table uses it only for the Catalpa-P1 and Catalpa-P2
// rows.
OemModelEntry programmer(const QString &name)
{
    return {name, Shown::ProgrammerRole};
}

// Wraps each name as an Always entry and keeps the input order. An empty list gives an empty
// vector.
std::vector<OemModelEntry> always(const QStringList &names)
{
    std::vector<OemModelEntry> entries;
    for (const QString &name : names)
        entries.push_back({name, Shown::Always});
    return entries;
}

// Appends more after entries, so a row's Always entries come first and its diagnostic or
// programmer entries follow. Taking entries by value lets it return the grown vector without
// touching the caller's operand.
std::vector<OemModelEntry> operator+(std::vector<OemModelEntry> entries, const std::vector<OemModelEntry> &more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// All data here lives in function-local statics. Each static is built once, on the first call, and
// C++ makes that first initialization thread-safe. The shared lists are declared before the table
// so they already exist when the table's rows copy them.
const std::vector<EditionModels> &editionTable()
{
    // The rebadges the mobile editions share, and their map entries and CPCL list.
    static const QStringList birds{u"Wren"_s,    u"Finch"_s,  u"Lark"_s,   u"Robin"_s,   u"Thrush"_s, u"Tern"_s,
                                   u"Kestrel"_s, u"Plover"_s, u"Linnet"_s, u"Sparrow"_s, u"Swift"_s,  u"Starling"_s};
    // This name map is shared by five mobile editions. TOemMobile_Zorva spells the same Lark and
    // Robin pairs out without Wren.
    static const QStringList mobileMap{u"Wren=Rowan58"_s, u"Lark=Vega"_s, u"Robin=Vega"_s};
    // The CPCL list shared by the mobile editions that reuse mobileMap.
    static const QString mobileCpcl = u",Lark,Robin,Thrush,"_s;
    // The single Tern mapping reused by most label editions.
    static const QStringList ternMap{u"Tern=Jasper"_s};

    // Designated initializers must follow EditionModels' member order (className, models,
    // modelMap, tspl, esc, cpcl), and any member left out keeps its default. The Zorva_Catalpa row
    // uses birds.mid(0, 11). That takes the first 11 of the 12 birds, Wren through Swift, and
    // leaves out Starling. It then appends the two programmer prototypes and one diagnostic entry.
    // BuiltinEditionModels scans rows from the top, so a repeated className would only ever return
    // its first row.
    static const std::vector<EditionModels> table{
        {.className = u"TOemMobileVorn"_s, .esc = u",Quince,"_s, .cpcl = u",Redbud,"_s},
        {.className = u"TOemMobile_Printer"_s,
         .models = always({u"Robin"_s}),
         .modelMap = {u"Robin=Vega"_s},
         .cpcl = u",Robin,"_s},
        {.className = u"TOemMobile_Logistics"_s, .models = always(birds), .modelMap = mobileMap, .cpcl = mobileCpcl},
        {.className = u"TOemMobile_Tamo"_s, .models = always({u"Wren"_s}), .modelMap = mobileMap, .cpcl = mobileCpcl},
        {.className = u"TOemMobile_Zandt"_s,
         .models = always({u"Wren"_s, u"Finch"_s}),
         .modelMap = mobileMap,
         .cpcl = mobileCpcl},
        {.className = u"TOemMobile_Marlo"_s, .models = always({u"Finch"_s}), .modelMap = mobileMap, .cpcl = mobileCpcl},
        {.className = u"TOemMobile_Nusk"_s,
         .models = always({u"Lark"_s, u"Robin"_s}),
         .modelMap = mobileMap,
         .cpcl = mobileCpcl},
        {.className = u"TOemMobile_Quarra"_s, .models = always({u"Wren"_s, u"Lark"_s})},
        {.className = u"TOemMobile_Zorva"_s, .modelMap = {u"Lark=Vega"_s, u"Robin=Vega"_s}, .cpcl = u",Lark,"_s},
        {.className = u"TOemMobile_Dealer"_s, .cpcl = u",Robin,"_s},
        {.className = u"TOemLabelBelvy"_s, .models = always({u"Tern"_s})},
        {.className = u"TOemLabel_Marlo"_s, .models = always({u"Tern"_s}), .modelMap = ternMap},
        {.className = u"TOemLabelQuarra"_s,
         .models = always({u"Kestrel"_s}) + std::vector{diagnostic(u"Kestrel____x"_s), diagnostic(u"Tern____x"_s)},
         .modelMap = {u"Kestrel=Oak100"_s}},
        {.className = u"TOemLabelCorvel"_s,
         .models = always({u"Jasper"_s, u"Oak100"_s, u"Kestrel"_s, u"Pinyon58"_s, u"Pinyon80"_s, u"Pinyon108"_s}),
         .modelMap = {u"Jasper=Jasper"_s, u"Oak100=Oak100"_s, u"Kestrel=Oak100"_s},
         .tspl = u",Jasper,Oak100,Kestrel,Pinyon58,"_s},
        {.className = u"TOemLabel_Drass_OfFenno"_s,
         .models = always({u"Tern"_s, u"Kestrel"_s}),
         .modelMap = ternMap,
         .tspl = u",Tern,"_s},
        {.className = u"TOemLabel_Hesky"_s, .models = always({u"Plover"_s}), .tspl = u",Plover,"_s},
        {.className = u"TOemLabel_CrossBorderEBussiness"_s,
         .models = always({u"Tern"_s, u"Kestrel"_s}) + std::vector{diagnostic(u"Tern____x,Kestrel"_s)},
         .modelMap = ternMap,
         .tspl = u",Tern,Kestrel,"_s},
        {.className = u"TOemLabel_Gulvo_OfFenno_OrDrass"_s, .models = always({u"Tern"_s}), .modelMap = ternMap},
        {.className = u"TOemLabel_ElectricBusiness"_s, .models = always({u"Tern"_s}), .modelMap = ternMap},
        {.className = u"TOemLabel_Zorva_Catalpa"_s,
         .models = always(birds.mid(0, 11)) + std::vector{programmer(u"Catalpa-P1"_s), programmer(u"Catalpa-P2"_s),
                                                          diagnostic(u"Catalpa____x,Banyan"_s)},
         .modelMap = {u"Wren=Rowan58"_s, u"Finch=Rowan80"_s, u"Lark=Vega"_s, u"Robin=Vega"_s, u"Thrush=Vega"_s,
                      u"Tern=Jasper"_s, u"Kestrel=Oak100"_s, u"Plover=Alder"_s, u"Sparrow=Sumac"_s},
         .tspl = u",Tern,Kestrel,Plover,Sparrow,"_s},
        {.className = u"TOemLabel_Jorrin"_s, .models = always({u"Tern"_s}), .modelMap = ternMap, .tspl = u",Tern,"_s},
        {.className = u"TOemLabel_Alder"_s,
         .models = always(birds),
         .modelMap = {u"Plover=Alder"_s, u"Kestrel=Oak100"_s}},
        {.className = u"TOemLabel_Kappo"_s, .models = always({u"Tern"_s, u"Kestrel"_s})},
        {.className = u"TOemLabel_Lumet"_s, .models = always({u"Kestrel"_s}), .tspl = u",Kestrel,"_s},
        {.className = u"TOemLabel_Mirrow"_s,
         .models = always({u"Tern"_s}),
         .modelMap = {u"Tern=Jasper"_s, u"Kestrel=Oak100"_s},
         .tspl = u",Tern,"_s},
        {.className = u"TOemLabel_Channel"_s,
         .models = always({u"Kestrel"_s, u"Tern"_s, u"Plover"_s, u"Linnet"_s, u"Sparrow"_s, u"Swift"_s, u"Starling"_s}),
         .modelMap = {u"Kestrel=Oak100"_s, u"Tern=Jasper"_s, u"Plover=Alder"_s, u"Sparrow=Sumac"_s},
         .tspl = u",Kestrel,Tern,"_s},
        {.className = u"TOemLabel_Nevan"_s, .models = always({u"Tern"_s})},
        {.className = u"TOemLabel_Ostvik"_s,
         .models = always({u"Kestrel"_s}),
         .modelMap = {u"Kestrel=Oak100"_s},
         .tspl = u",Kestrel,"_s},
        {.className = u"TOemLabel_Pardo"_s, .models = always({u"Tern"_s}), .modelMap = ternMap, .tspl = u",Tern,"_s},
        {.className = u"TOemLabel_Holly"_s,
         .models =
             always({u"Robin"_s, u"Lark"_s}) + std::vector{diagnostic(u"Holly____x"_s), diagnostic(u"Holly-BT____x"_s),
                                                           diagnostic(u"Robin____x"_s), diagnostic(u"Lark____x"_s)},
         .modelMap = {u"Robin=Vega"_s, u"Lark=Vega"_s}},
        {.className = u"TOemLabel_Pellow"_s,
         .models = always({u"Holly-PW"_s}) + std::vector{diagnostic(u"Holly-PW____x"_s)},
         .modelMap = {u"Holly-PW=Vega"_s}},
        {.className = u"TOemLabel_Neutral_OfAllA"_s,
         .models = always({u"Tern"_s, u"Kestrel"_s, u"Plover"_s}),
         .modelMap = {u"Tern=Jasper"_s, u"Kestrel=Oak100"_s}},
        {.className = u"TOemLabel_Rusko"_s},
        {.className = u"TOemLabel_Sallow"_s, .models = always({u"Merlin"_s, u"Tern"_s})},
        {.className = u"TOemLabel_Tennet"_s, .models = always({u"Tern"_s, u"Kestrel"_s}), .modelMap = ternMap},
        {.className = u"TOemLabel_UlvenProducts"_s, .models = always({u"Tern"_s}), .modelMap = ternMap},
        {.className = u"TOemLabel_ZORVA"_s, .models = always({u"Lark"_s}), .modelMap = {u"Lark=Vega"_s}},
        {.className = u"TOemLabel_Vask"_s, .models = always({u"Tern"_s}), .modelMap = ternMap},
        {.className = u"TOemLabel_Wexle"_s, .models = always({u"Sparrow"_s}), .modelMap = {u"Sparrow=Sumac"_s}},
    };
    // Returns a reference to the static table, so callers share one copy and nothing is rebuilt
    // per call.
    return table;
}

} // namespace

// Scans extensions linearly and returns the first row whose key equals the argument, ignoring
// case. For example, "ips5" returns ",Juniper,". An unknown key returns an empty string. A key
// such as "Birch_ParameterSetting", whose list is empty, also gives an empty result, so isEmpty
// alone does not tell the two cases apart.
QString CapabilityExtension(const QString &key)
{
    for (const Extension &extension : extensions) {
        // QStringView::compare returns 0 on equality; with Qt::CaseInsensitive, "GDS" and "gds"
        // count as equal.
        if (extension.key.compare(key, Qt::CaseInsensitive) == 0)
            return extension.models.toString();
    }
    return {};
}

// Copies every key, in table order, into owning strings. The result holds 42 keys with their
// original spelling and case.
QStringList ExtendedCapabilityKeys()
{
    QStringList keys;
    for (const Extension &extension : extensions)
        keys << extension.key.toString();
    return keys;
}

// Converts the view from groupModels into an owning QString. A group with no case yields an empty
// string.
QString BuiltinModelGroup(ModelGroup group)
{
    return groupModels(group).toString();
}

// A bare model name with no surrounding commas, unlike the group lists. It compares as a whole
// name, not as a ",Name," search pattern.
QString ReleasePaperExceptionModel()
{
    return QStringLiteral("Alder-E");
}

// Six bare names, returned as a list rather than a comma-wrapped string, so callers test
// membership with list operations.
QStringList FtnSingleModels()
{
    return {QStringLiteral("Acacia"),    QStringLiteral("Aspen"),  QStringLiteral("Holly"),
            QStringLiteral("Jacaranda"), QStringLiteral("Garnet"), QStringLiteral("Quartz")};
}

// The same "VID_F7E1&PID_A" text starts identity3 in mobilePair and the second identity of the
// Cedar300 USB rule. Changing one without the others makes them disagree.
QString AlderUsbIdPrefix()
{
    return QStringLiteral("VID_F7E1&PID_A");
}

// Returns a copy of the first edition row whose className matches exactly and case-sensitively.
// The fields go into OemModelData in the order models, modelMap, tspl, esc, cpcl. For example,
// "TOemMobileVorn" gives no models and no map, tspl ",", esc ",Quince," and cpcl ",Redbud,". An
// unknown name returns a default-constructed OemModelData.
OemModelData BuiltinEditionModels(const QString &className)
{
    for (const EditionModels &edition : editionTable()) {
        if (edition.className == className)
            return {edition.models, edition.modelMap, edition.tspl, edition.esc, edition.cpcl};
    }
    return {};
}

// The compiled-in data of the function objects, USB identity rules and printer map (see
// docs/models.md for the line). The maker's USB vendor identifier is F7E1; product
// identifiers are grouped by family: Bxxx block-form label printers, Cxxx mobile CPCL
// printers, Dxxx print-mode switching printers, Exxx Juniper. The newer firmware generation
// answers with an "A" product group (AlderUsbIdPrefix, "VID_F7E1&PID_A").
//  - Mobile printers and their Bluetooth boards resolve to each other by identity, and
//    Holly-PW (Pellow's Holly) is accepted whatever it reports.
//  - Print-mode switching printers (Dogwood, Catalpa, Banyan) report another identity in
//    receipt mode (A) and in CPCL mode (B); a technician may type it as a temporary identity.
//  - Tool versions: first-generation firmware (V1.04.XX) of Dogwood, Catalpa, Banyan and
//    Juniper ran the engine of an older model; Catalpa's V2 and Banyan's V4 firmware are
//    the current ones. Holly's entry 99 is a diagnostic test entry.

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs the class name that BuiltinFtnAProfile matches with the profile returned for it.
struct ProfileRow {
    QString className;
    FtnAProfileData data;
};

// A mobile printer: its own board (identity1), the other board of the pair (identity2,
// resolving to partner) and its newer-generation board (identity3, resolving to itself).
FtnAProfileData mobilePair(const QString &model, const QString &productId, const QString &partner,
                           const QString &partnerId)
{
    // Example: mobilePair("Acacia", "110", "Acacia-BT", "111") gives identity1
    // "VID_F7E1&PID_C110", identity2 "VID_F7E1&PID_C111" and identity3 "VID_F7E1&PID_A110". It
    // also sets variantName1 to Acacia-BT and variantName2 to Acacia. Designated initializers must
    // follow FtnAProfileData's member order, and members not named here are value-initialized.
    return {.modelName = model,
            .identity1 = u"VID_F7E1&PID_C"_s + productId,
            .identity2 = u"VID_F7E1&PID_C"_s + partnerId,
            .identity3 = u"VID_F7E1&PID_A"_s + productId,
            .variantName1 = partner,
            .variantName2 = model,
            .identityList1 = u","_s + model + u","_s,
            .identityList2 = u","_s + model + u","_s,
            .displayIdentityList = u","_s + model + u","_s};
}

// A print-mode switching printer: label mode identity, tool versions, mode identities.
FtnAProfileData printMode(const QString &model, const QString &productId, const QString &version1,
                          const QString &version2, const QString &receiptModel)
{
    // One comma-wrapped list serves as identityList1, displayIdentityList and the first member of
    // both temporary entries, so they stay in step.
    const QString list = u","_s + model + u","_s;
    // The product id gets one appended digit per mode. For example, Catalpa with "21" gives a
    // label identity of "VID_F7E1&PID_D210". Receipt mode uses "...D211", resolving to Rowan80,
    // and CPCL mode uses "...D212", resolving to Redbud. Dogwood passes {} as version2, which
    // leaves versionName2 empty.
    return {.modelName = model,
            .identity1 = u"VID_F7E1&PID_D"_s + productId + u'0',
            .identityList1 = list,
            .displayIdentityList = list,
            .versionName1 = version1,
            .versionName2 = version2,
            .temporaryA = {list, u"VID_F7E1&PID_D"_s + productId + u'1', receiptModel},
            .temporaryB = {list, u"VID_F7E1&PID_D"_s + productId + u'2', u"Redbud"_s}};
}

// The rows are built once on the first call and returned by reference. BuiltinFtnAProfile copies
// the matching row's data out.
const std::vector<ProfileRow> &profileTable()
{
    static const std::vector<ProfileRow> table{
        {u"TFtnA_Dogwood"_s, printMode(u"Dogwood"_s, u"11"_s, u"Spruce"_s, {}, u"Rowan80"_s)},
        {u"TFtnA_TheCatalpa"_s, printMode(u"Catalpa"_s, u"21"_s, u"Poplar"_s, u"Catalpa"_s, u"Rowan80"_s)},
        {u"TFtnA_TheBanyan"_s, printMode(u"Banyan"_s, u"31"_s, u"Linden"_s, u"Banyan"_s, u"Rowan58"_s)},
        {u"TFtnA_TheAcacia"_s, mobilePair(u"Acacia"_s, u"110"_s, u"Acacia-BT"_s, u"111"_s)},
        {u"TFtnA_TheAcaciaBT"_s, mobilePair(u"Acacia-BT"_s, u"111"_s, u"Acacia"_s, u"110"_s)},
        {u"TFtnA_TheHolly"_s,
         [] {
             // An immediately invoked lambda lets a row start from mobilePair and then change a
             // field inside the braced table initializer. Here only versionName1 differs from the
             // plain pair.
             FtnAProfileData holly = mobilePair(u"Holly"_s, u"310"_s, u"Holly-BT"_s, u"311"_s);
             // Replaces the empty versionName1 that mobilePair leaves. In the shown table, Holly
             // is the only mobile pair with a version name.
             holly.versionName1 = u"Myrtle"_s;
             return holly;
         }()},
        {u"TFtnA_ThePellow_Holly"_s,
         {.modelName = u"Holly-PW"_s,
          .identity1 = u"VID_F7E1&PID_C320"_s,
          .fallbackName = u"Holly-PW"_s,
          .fallbackTarget = u"Holly-PW"_s,
          .identityList1 = u",Holly-PW,"_s}},
        {u"TFtnA_TheAspenBT"_s, mobilePair(u"Aspen-BT"_s, u"211"_s, u"Aspen"_s, u"210"_s)},
        {u"TFtnA_TheHollyBT"_s,
         [] {
             // Re-badged Holly-BT units reach the check under another name: their board is checked always.
             FtnAProfileData hollyBt = mobilePair(u"Holly-BT"_s, u"311"_s, u"Holly"_s, u"310"_s);
             // In the shown table, this row is the only one that sets alwaysCheck1; every other
             // profile keeps the member's default.
             hollyBt.alwaysCheck1 = true;
             return hollyBt;
         }()},
        {u"TFtnA_TheAspen"_s, mobilePair(u"Aspen"_s, u"210"_s, u"Aspen-BT"_s, u"211"_s)},
        {u"TFtnA_TheJacaranda"_s,
         {.modelName = u"Jacaranda"_s, .identity1 = u"VID_F7E1&PID_C410"_s, .identityList1 = u",Jacaranda,"_s}},
        {u"TFtnA_TheJuniper"_s,
         {.modelName = u"Juniper"_s,
          .identity1 = u"VID_F7E1&PID_E110"_s,
          .identityList1 = u",Juniper,"_s,
          .versionName1 = u"Alder-BT"_s}},
    };
    return table;
}

} // namespace

// Linear, exact, case-sensitive match on className, returning a copy of the first matching row.
// For an unknown class the result is a default-constructed FtnAProfileData.
FtnAProfileData BuiltinFtnAProfile(const QString &className)
{
    for (const ProfileRow &row : profileTable()) {
        if (row.className == className)
            return row.data;
    }
    return {};
}

// Each FtnAGroup maps to a comma-wrapped model list. The switch has no default, so a value without
// a case falls through to the empty return.
QString BuiltinFtnAGroup(FtnAGroup group)
{
    switch (group) {
    case FtnAGroup::HasVersionEntries:
        return u",Dogwood,Catalpa,Banyan,Holly,Juniper,"_s;
    case FtnAGroup::HasEntry2:
        return u",Catalpa,Banyan,"_s;
    case FtnAGroup::HasEntry99:
        return u",Holly,"_s;
    case FtnAGroup::SwitchFour:
        return u",Holly-PW,"_s;
    case FtnAGroup::Entry1Annotated:
        return u",Dogwood,Catalpa,Banyan,Juniper,"_s;
    case FtnAGroup::Entry2AnnotatedV2:
        return u",Catalpa,"_s;
    case FtnAGroup::Entry2AnnotatedV4:
        return u",Banyan,"_s;
    case FtnAGroup::UsbIdentified:
        return u",Acacia,Acacia-BT,Aspen,Aspen-BT,Holly,Holly-BT,Holly-PW,Jacaranda,Juniper,Dogwood,Catalpa,Banyan,"
               u"Birch,Birch-BT,Myrtle,Myrtle-BT,Cedar,Cedar300,"_s;
    case FtnAGroup::UsbTier2:
        return u",Cedar,Cedar300,"_s;
    case FtnAGroup::KeepRowName:
        return u",Holly-PW,Catalpa-P1,Catalpa-P2,"_s;
    case FtnAGroup::TemporaryIdentity:
        return u",Dogwood,Catalpa,Banyan,"_s;
    }
    return {};
}

// Each rule carries the models it covers, the USB identities that select it, and the resolved
// name. The Myrtle row also passes false for a trailing member that the other rows leave at its
// default. The Cedar300 row accepts two identities, the B-group one and the newer A-group one, so
// either board generation resolves to Cedar300.
const std::vector<UsbIdentityRule> &BuiltinUsbIdentityRules()
{
    static const std::vector<UsbIdentityRule> rules{
        {u",Birch,Birch-BT,"_s, {u"VID_F7E1&PID_B110"_s}, u"Birch"_s},
        {u",Birch,Birch-BT,"_s, {u"VID_F7E1&PID_B111"_s}, u"Birch-BT"_s},
        // The wired Myrtle board is told apart for the record only; the row keeps its name.
        {u",Myrtle,Myrtle-BT,"_s, {u"VID_F7E1&PID_B130"_s}, u"Myrtle"_s, false},
        {u",Myrtle,Myrtle-BT,"_s, {u"VID_F7E1&PID_B131"_s}, u"Myrtle-BT"_s},
        {u",Cedar,Cedar300,"_s, {u"VID_F7E1&PID_B140"_s}, u"Cedar"_s},
        {u",Cedar,Cedar300,"_s, {u"VID_F7E1&PID_B141"_s, u"VID_F7E1&PID_A141"_s}, u"Cedar300"_s},
    };
    return rules;
}

// Built once and returned by reference. Each pair maps a profile model name to another model name:
// the three print-mode switching printers to Cedar300, and Holly to Vega.
const std::vector<FtnANameMapping> &BuiltinFtnANameMappings()
{
    static const std::vector<FtnANameMapping> mappings{
        {u"Dogwood"_s, u"Cedar300"_s},
        {u"Catalpa"_s, u"Cedar300"_s},
        {u"Banyan"_s, u"Cedar300"_s},
        {u"Holly"_s, u"Vega"_s},
    };
    return mappings;
}

// Returns the first programmer prototype. The same name appears as a programmer entry in the
// Zorva_Catalpa edition and in the KeepRowName and ReceiptPrintModeModels lists.
QString ImpliedVersionModel1()
{
    return u"Catalpa-P1"_s;
}

// Returns the second programmer prototype, which is listed alongside the first in the same places.
QString ImpliedVersionModel2()
{
    return u"Catalpa-P2"_s;
}

// A bare model name with no surrounding commas, returned as a fresh QString on each call.
QString KeepOwnNameModel()
{
    return u"Acacia"_s;
}

// Passes basName and a five-model comma-wrapped list to InModelListFull. When that call reports
// true it returns "Rowan58"; otherwise it returns an empty QString, which callers can test with
// isEmpty. For example, "Quince" is in the list, so it yields "Rowan58".
QString ReceiptFixedModelWord(const QString &basName)
{
    // The prototypes and the newer receipt models are addressed as the receipt model the
    // printer library knows.
    return InModelListFull(basName, u",Catalpa-P1,Catalpa-P2,Quince,Garnet,Jacaranda,"_s) ? u"Rowan58"_s : QString();
}

// The three flags follow CpclReceiptOptions' member order, each from one InModelListFull call. If
// that call reports whole-name membership, Jacaranda gives true, true, true; Banyan gives true,
// true, false; Garnet gives false, true, false; Catalpa gives true, false, false; and any other
// model gives three false values.
CpclReceiptOptions CpclReceiptOptionsFor(const QString &basName)
{
    return {InModelListFull(basName, u",Catalpa,Banyan,Jacaranda,"_s),
            InModelListFull(basName, u",Banyan,Jacaranda,Garnet,"_s), InModelListFull(basName, u",Jacaranda,"_s)};
}
