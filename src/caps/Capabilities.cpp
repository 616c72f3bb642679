/*
 * Answers capability questions by testing a model name against model lists. Group A reads eleven
 * capability-file keys once into ftnLists and answers from that copy. Group B (TFTNVar) answers
 * from lists compiled into the program or held in the holder's fields. ReadCapability reads a key
 * fresh on each call through ReadFilesIni, with the compiled-in extension appended once
 * InstallCapabilityExtensions has run. LoadFtnLists must run before HasFtn can answer true, and
 * TFTNVar::Fill must run before HasFtnMobile sees file values; ModelSwitchesFor turns a selected
 * row's model and base model into the switches that ComputeModelSwitches stores in
 * SelectedModelSwitches.
 */
#include "caps/Capabilities.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "core/IniFile.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <QStringView>
#include <array>
#include <optional>

// Default-constructed, so every switch stays off until the first ComputeModelSwitches call.
ModelSwitches SelectedModelSwitches;

namespace {

// The only section of the capability file read here; both CapabilityKeys and ReadCapability use
// it.
const QString parameterSet = QStringLiteral("ParameterSet");

// ---- group A ----

constexpr std::array<QStringView, 11> ftnNames{
    u"FTNNo_PrintableWidth_NotVisible",
    u"FTNNo_PrintText_Type1",
    u"FTNNo_PrintTextLanguage_NotVisible",
    u"FTNNo_PaperWidth_1",
    u"FTNNo_DfuBin_Visible",
    u"FTNNo_Dfu_Head_BinType1",
    u"FTNNo_Dfu_UpdateMethod1",
    u"FTNNo_GetProduceDate_Type1",
    u"FTNNo_GetFirmwareVer_Type1",
    u"FTNNo_btnPrintText_Form1",
    u"FTNNo_PrintText_GetPaperMode",
};

// The lists behind ftnNames, in the same order; kept from the read at first show so that
// editing the file takes effect at the next start.
std::array<QString, ftnNames.size()> ftnLists;

// Replaces the "FTNNo_" prefix with "FTN_", so "FTNNo_PaperWidth_1" gives key "FTN_PaperWidth_1";
// mid skips the prefix's length without checking that the name really starts with it.
QString ftnKey(QStringView name)
{
    return QStringLiteral("FTN_") + name.mid(QStringLiteral("FTNNo_").size()).toString();
}

// ---- group B ----

const QString mobileVornEdition = QStringLiteral("Mobile_VORN");

// The four reference values of the Mobile_VORN edition and the message of a difference.
struct ReferenceCheck {
    // Pointer to the holder field being compared, so one loop in Fill can check all four fields.
    QString TFTNVar::*value;
    ModelGroup expected;
    const char16_t *message;
};

// Each row pairs a TFTNVar field with the compiled-in group it must equal in the Mobile_VORN
// edition; the test is exact text equality, so a list that holds the same models in another order
// is still reported.
const ReferenceCheck referenceChecks[] = {
    {&TFTNVar::IsbtnSetArabic, ModelGroup::VornIsbtnSetArabic,
     u"配置信息不一致:设置阿拉伯字符变形(ERRNO:20191101_102601)"},
    {&TFTNVar::IsbtnDownloadImages, ModelGroup::VornIsbtnDownloadImages,
     u"配置信息不一致:图片下载(ERRNO:20191101_102602)"},
    {&TFTNVar::Quince_ParameterSetting, ModelGroup::VornQuinceParameterSetting,
     u"配置信息不一致:参数设置(ERRNO:20191101_103801)"},
    {&TFTNVar::Redbud_ParameterSetting, ModelGroup::VornRedbudParameterSetting,
     u"配置信息不一致:参数设置(ERRNO:20191101_104401)"},
};

// Uses the title of the current message-box words; it only reports, and the holder keeps the
// values as read.
void showInconsistency(const QString &text)
{
    Messages::current().showMsgBox(CurrentMsgBoxWords().title, text);
}

// The list a group-B name stands for; nullopt for a name outside the group.
std::optional<QString> mobileList(const TFTNVar &holder, const QString &name)
{
    // Names answered by a compiled-in group, fetched on each call; two names share the Bluetooth
    // group, so both answer with the same list.
    static const struct {
        const char16_t *name;
        ModelGroup group;
    } builtinNames[] = {
        {u"FTNNo_WifiSet_0", ModelGroup::WifiSet_0},
        {u"FTNNo_WifiSet_0_Type1", ModelGroup::WifiSet_0_Type1},
        {u"FTNNo_WifiSet_0_Type2_Garnet", ModelGroup::WifiSet_0_Type2_Garnet},
        {u"FTNNo_WifiReset_0", ModelGroup::WifiReset_0},
        {u"FTNNo_AdvancedSettings_0", ModelGroup::AdvancedSettings_0},
        {u"FTNNo_Bluetooth_0_SetBTFun2", ModelGroup::Bluetooth_0_SetBTFun2},
        {u"FTNNo_ProtocolTypeGet_0", ModelGroup::Bluetooth_0_SetBTFun2},
        {u"FTNNo_ReadPrtBasicInfo_0", ModelGroup::ReadPrtBasicInfo_0},
    };
    for (const auto &entry : builtinNames) {
        if (name == QStringView(entry.name))
            return BuiltinModelGroup(entry.group);
    }
    // Names answered by the holder's own fields, taken by reference so the answer is the field's
    // value at call time; the first two keep their "," default, since Fill never sets them.
    const std::pair<const char16_t *, const QString &> heldNames[] = {
        {u"FTNNo_Bluetooth_0_SetBTFun", holder.Bluetooth_0_SetBTFun},
        {u"FTNNo_WifiSet_0_RestoreFEsc", holder.WifiSet_0_RestoreFEsc},
        {u"FTNNo_btnPrintText_0", holder.PrintTextList},
        {u"FTNNo_IsbtnSetArabic", holder.IsbtnSetArabic},
        {u"FTNNo_IsbtnDownloadImages", holder.IsbtnDownloadImages},
        {u"FTNNo_Quince_ParameterSetting", holder.Quince_ParameterSetting},
        {u"FTNNo_Redbud_ParameterSetting", holder.Redbud_ParameterSetting},
    };
    for (const auto &[heldName, list] : heldNames) {
        if (name == QStringView(heldName))
            return list;
    }
    // Any other name gives nullopt, which HasFtnMobile answers with false and an empty list.
    return std::nullopt;
}

// Full list test against a compiled-in group; the group text is fetched again on every call.
bool inGroup(const QString &model, ModelGroup group)
{
    return InModelListFull(model, BuiltinModelGroup(group));
}

// Group 1 takes precedence if a base model is in both groups: the result is 1, else 2, else 0.
int paperModeReplyKind(const QString &basName)
{
    if (inGroup(basName, ModelGroup::PaperModeReplyKind1Models))
        return 1;
    return inGroup(basName, ModelGroup::PaperModeReplyKind2Models) ? 2 : 0;
}

// The exception model is tested by its row name only and stays off even when its base model is
// listed; otherwise the switch is on if either name is in the group.
bool releasePaperModel(const QString &defName, const QString &basName)
{
    if (defName == ReleasePaperExceptionModel())
        return false;
    return inGroup(defName, ModelGroup::ReleasePaperModels) || inGroup(basName, ModelGroup::ReleasePaperModels);
}

} // namespace

QString CapFile()
{
    return QStringLiteral("PrinterTypeList_Label.ini");
}

// Plain concatenation: file value ",A," and extension ",B," give ",A,,B,"; an empty file value
// gives the extension alone, and a key without an extension keeps the file value unchanged.
QString ExtendCapabilityValue(const QString &key, const QString &fileValue)
{
    return fileValue + CapabilityExtension(key);
}

void InstallCapabilityExtensions()
{
    // The first argument is ignored, so only the key decides which extension is appended.
    SetCapabilityOverride(
        [](const QString &, const QString &key, const QString &value) { return ExtendCapabilityValue(key, value); });
}

QStringList CapabilityKeys()
{
    // File keys keep their file order; extended keys are appended in table order, and a key the
    // file already has in another case is not added again.
    QStringList keys = IniFile::load(AppFilesPath + CapFile()).keys(parameterSet);
    for (const QString &key : ExtendedCapabilityKeys())
        if (!keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    return keys;
}

QString ReadCapability(const QString &key)
{
    return ReadFilesIni(CapFile(), parameterSet, key);
}

bool CapabilityHolds(const QString &key, const QString &model)
{
    return InModelListFull(model, ReadCapability(key));
}

void LoadFtnLists()
{
    // Reads every key now, with its extension if one is installed; a second call re-reads the file
    // and replaces the stored lists.
    for (size_t i = 0; i < ftnNames.size(); ++i)
        ftnLists[i] = ReadCapability(ftnKey(ftnNames[i]));
}

FtnAnswer HasFtn(const QString &name, const QString &model)
{
    // Exact, case-sensitive name match; the answer uses the stored copy, so file edits made after
    // LoadFtnLists are not seen.
    for (size_t i = 0; i < ftnNames.size(); ++i) {
        if (name == ftnNames[i])
            return {InModelListFull(model, ftnLists[i]), ftnLists[i]};
    }
    return {};
}

QStringList FtnNames()
{
    QStringList names;
    for (QStringView name : ftnNames)
        names << name.toString();
    return names;
}

bool IsMobileVornEdition(const QString &toolType, const QString &oemCo)
{
    // Both texts must match exactly, including case.
    return toolType == QStringLiteral("Mobile") && oemCo == mobileVornEdition;
}

void TFTNVar::Fill(const QString &toolType, const QString &oemCo)
{
    // These two come from the program alone, so every call sets them, in any edition.
    SingleModels = FtnSingleModels();
    MobileFamilyList = BuiltinModelGroup(ModelGroup::FtnMobileFamily);
    const bool vorn = IsMobileVornEdition(toolType, oemCo);
    // In Mobile_VORN the file's "NIsbtnPrintText" is ignored; every other edition reads that key.
    PrintTextList =
        vorn ? BuiltinModelGroup(ModelGroup::VornPrintText) : ReadCapability(QStringLiteral("NIsbtnPrintText"));
    IsbtnSetArabic = ReadCapability(QStringLiteral("IsbtnSetArabic"));
    IsbtnDownloadImages = ReadCapability(QStringLiteral("IsbtnDownloadImages"));
    Quince_ParameterSetting = ReadCapability(QStringLiteral("Quince_ParameterSetting"));
    Redbud_ParameterSetting = ReadCapability(QStringLiteral("Redbud_ParameterSetting"));
    // The four reference values are read in every edition but checked only in Mobile_VORN.
    if (!vorn)
        return;
    // Shows one message box per differing value, in table order, so one Fill can show up to four.
    for (const ReferenceCheck &check : referenceChecks) {
        if (this->*check.value != BuiltinModelGroup(check.expected))
            showInconsistency(QString::fromUtf16(check.message));
    }
}

FtnAnswer TFTNVar::HasFtnMobile(const QString &name, const QString &model) const
{
    const std::optional<QString> list = mobileList(*this, name);
    if (!list)
        return {};
    return {InModelListFull(model, *list), *list};
}

ModelSwitches ModelSwitchesFor(const QString &defName, const QString &basName)
{
    ModelSwitches switches;
    // Most switches depend only on the base model; ReleasePaperModel also looks at the row name.
    switches.TwoCommandSetModel = inGroup(basName, ModelGroup::TwoCommandSetModels);
    switches.PaperModeQuery = inGroup(basName, ModelGroup::PaperModeModels);
    // The base model must be in both frame groups, not just one of them.
    switches.PaperModeFrameOk =
        inGroup(basName, ModelGroup::PaperModeFrameModelsA) && inGroup(basName, ModelGroup::PaperModeFrameModelsB);
    switches.PaperModeReplyKind = paperModeReplyKind(basName);
    // Three extra feeds for a listed base model, otherwise none.
    switches.ExtraFeedCount = inGroup(basName, ModelGroup::ExtraFeedModels) ? 3 : 0;
    switches.ReleasePaperModel = releasePaperModel(defName, basName);
    return switches;
}

void ComputeModelSwitches(const QString &defName, const QString &basName)
{
    // Replaces the whole struct at once, so no switch survives from the previous selection.
    SelectedModelSwitches = ModelSwitchesFor(defName, basName);
}
