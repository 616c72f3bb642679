/*
 * Decides, for a selected printer, which function buttons show and where they sit. ButtonRules is
 * a static table in placement order. VisibleFunctionButtons tests each rule against ButtonInputs,
 * which BoundButtonInputs takes from the bound printer, and gives the list of placements.
 * ButtonSlots turns those placements into row and column slots, and SlotPosition turns a slot into
 * pixels. SelectPrinter resolves the names and then binds the connection object.
 */
#include "session/PrinterSelection.h"
#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/FunctionObjects.h"
#include "caps/ModelList.h"
#include "comm/DevPrt.h"
#include "comm/PortDescriptor.h"
#include "core/mdlGlobal.h"
#include "session/TrelVar.h"

namespace {

const QString PeonyModel = QStringLiteral("Peony");
const QString AdvancedSettingsButton = QStringLiteral("btnAdvancedSettings");

bool InGroup(ModelGroup group, const QString &model)
{
    return InModelListFull(model, BuiltinModelGroup(group));
}

bool IsNetworkDescriptor(const QString &descriptor)
{
    // Any descriptor containing "NET" counts as network; Qt's contains is case-sensitive by
    // default.
    return descriptor.contains(QStringLiteral("NET"));
}

// A function-object flag decides when it is 1 (show) or 2 (hide); otherwise the fallback.
bool ByFlag(int mode, const std::function<bool()> &fallback)
{
    // Any other value, e.g. 0 or 3, leaves the decision to the fallback.
    if (mode == 1)
        return true;
    if (mode == 2)
        return false;
    return fallback();
}

bool ShowCommandTest(const ButtonInputs &in)
{
    // Checked by row model before the flag, so even mode 1 cannot show the button for a listed
    // model.
    if (InGroup(ModelGroup::NoCommandTestModels, in.defName))
        return false;
    return ByFlag(in.commandTestMode, [&] {
        return in.capability(QStringLiteral("IsbtnCommandTest"), in.basName) ||
               InGroup(ModelGroup::CommandTestModels, in.basName);
    });
}

bool ShowFrontLearn(const ButtonInputs &in)
{
    return ByFlag(in.frontLearnMode, [&] {
        const QString key = QStringLiteral("IsbtnFrontLearn");
        // Shown when either the base or the row model holds the key, or when the base model is in
        // the extra group.
        return in.capability(key, in.basName) || in.capability(key, in.defName) ||
               InGroup(ModelGroup::FrontLearnExtraModels, in.basName);
    });
}

struct ButtonRule {
    const char *button;
    std::function<bool(const ButtonInputs &)> shown;
};

std::function<bool(const ButtonInputs &)> BaseIn(const char *key)
{
    // Only the pointer is captured; every caller passes a string literal, which lives as long as
    // the program.
    return [key](const ButtonInputs &in) { return in.capability(QString::fromLatin1(key), in.basName); };
}
std::function<bool(const ButtonInputs &)> BaseNotIn(const char *key)
{
    return [key](const ButtonInputs &in) { return !in.capability(QString::fromLatin1(key), in.basName); };
}
std::function<bool(const ButtonInputs &)> BaseInGroup(ModelGroup group)
{
    return [group](const ButtonInputs &in) { return InGroup(group, in.basName); };
}
bool Always(const ButtonInputs &)
{
    return true;
}

const std::vector<ButtonRule> &ButtonRules()
{
    // Built once, on the first call. The order here is the placement order, and these 21 rules
    // also give FunctionButtonNames.
    static const std::vector<ButtonRule> rules = {
        {"btnPrinterInformation", BaseNotIn("NIsbtnPrinterInformation")},
        {"btnPrintText",
         [](const ButtonInputs &in) {
             // Hidden when either the base or the row model is in the holder's list.
             return !InModelListFull(in.basName, in.noTextPrintModels) &&
                    !InModelListFull(in.defName, in.noTextPrintModels);
         }},
        {"btnPrintConfigInfo", Always},
        {"btnNoPaperLightLearn", BaseInGroup(ModelGroup::LightLearnModels)},
        {"btnHavePaperLightLearn", BaseInGroup(ModelGroup::LightLearnModels)},
        {"btnStartLearn", BaseNotIn("NIsbtnStartLearn")},
        {"btnContinueLenrn",
         [](const ButtonInputs &in) {
             return InGroup(ModelGroup::ContinueLearnModelsA, in.basName) ||
                    InGroup(ModelGroup::ContinueLearnModelsB, in.basName);
         }},
        {"btnFrontLearn", ShowFrontLearn},
        {"btnIPMessage",
         [](const ButtonInputs &in) { return in.basName == PeonyModel && IsNetworkDescriptor(in.descriptor); }},
        {"btnParameterSetting", Always},
        {"btnFactorySetting", Always},
        {"Button2", BaseIn("IsbtnDLF")},
        {"btnModelTest", BaseIn("IsbtnModel")},
        {"Button3", BaseIn("x1")},
        {"Button1", BaseIn("IsbtnDLFont")},
        {"btnCommandTest", ShowCommandTest},
        {"btnWifiFirewateDownload", BaseInGroup(ModelGroup::WifiFirmwareModels)},
        {"Button4", BaseIn("IsbtnPrinterStatus")},
        {"btnScanTest", BaseIn("HaveScanTest")},
        {"btnAdvancedSettings", BaseIn("FTN_AdvancedSettings_0")},
        {"btnRfidSet", BaseIn("FTN_RfidSet_0")},
    };
    return rules;
}

} // namespace

SelectedModel SelectPrinter(const QString &rowModel, const QString &portWord, const QString &descriptor,
                            const QString &versionKey)
{
    SelectedModel model = ResolveSelectedModel(rowModel, versionKey, descriptor);
    // Created on the first selection only; later selections rebind the same object.
    if (!TrelVar->CurPrt)
        TrelVar->CurPrt = std::make_unique<TDevNewPrt>();
    TrelVar->CurPrt->BindPrinter(descriptor, portWord, model.basName, model.mapName);
    return model;
}

ButtonInputs BoundButtonInputs(const SelectedModel &model)
{
    const TFtnABase &object = CurrentFtnA();
    ButtonInputs in;
    in.defName = model.defName;
    in.basName = model.basName;
    in.descriptor = CurPortDescriptor;
    in.frontLearnMode = object.FrontLearnMode;
    in.commandTestMode = object.CommandTestMode;
    in.developerMode = DebugMode;
    // Without TrelVar the list is empty, so no model is excluded from text printing.
    in.noTextPrintModels = TrelVar ? TrelVar->FtnVar.PrintTextList : QString();
    in.capability = CapabilityHolds;
    return in;
}

const QStringList &FunctionButtonNames()
{
    // Built once from the rule table, in the same order.
    static const QStringList names = [] {
        QStringList list;
        for (const ButtonRule &rule : ButtonRules())
            list << QString::fromLatin1(rule.button);
        return list;
    }();
    return names;
}

QStringList VisibleFunctionButtons(const ButtonInputs &inputs)
{
    QStringList placements;
    for (const ButtonRule &rule : ButtonRules()) {
        const QString button = QString::fromLatin1(rule.button);
        if (rule.shown(inputs))
            placements << button;
        // Developers always get the advanced settings, placed once more after the rule's turn.
        if (button == AdvancedSettingsButton && inputs.developerMode)
            placements << button;
    }
    return placements;
}

ButtonSlotLayout ButtonSlots(const QStringList &placements)
{
    ButtonSlotLayout layout;
    for (const QString &button : placements) {
        // A repeated button drops its earlier entry, but placed still counts that slot, which
        // leaves a gap. Example: A, Adv, Adv, B puts A at 0/0, Adv at 1/0 and B at 1/1, with
        // placed 4.
        std::erase_if(layout.buttons, [&](const ButtonSlot &slot) { return slot.button == button; });
        layout.buttons.push_back({button, layout.placed / 2, layout.placed % 2});
        ++layout.placed;
    }
    // Example: placed 5 gives 3 rows.
    layout.rows = (layout.placed + 1) / 2;
    return layout;
}

QPoint SlotPosition(int slot, QSize buttonSize)
{
    constexpr int firstTop = 25, rowGap = 19, leftMargin = 33;
    // Example: with 100×30 buttons, slot 3 has top 25 + 49 = 74 and left 66 + 100 = 166.
    const int top = firstTop + (slot / 2) * (buttonSize.height() + rowGap);
    const int left = slot % 2 == 0 ? leftMargin : 2 * leftMargin + buttonSize.width();
    return {left, top};
}

bool ShowSysParaTab(const QString &basName)
{
    return !InGroup(ModelGroup::NoSysParaModels, basName);
}

bool ShowFirmwareButton(const QString &defName, const QString &descriptor)
{
    // Always shown on non-serial ports; on serial ports only for row models in the ComDfu group.
    return !IsSerialDescriptor(descriptor) || InGroup(ModelGroup::ComDfuModels, defName);
}

bool ShowBatchUpdateButton(const QString &defName, const QString &descriptor)
{
    // Both conditions are needed: the row model is in the group and the port is a network one.
    return InGroup(ModelGroup::BatchUpdateModels, defName) && IsNetworkDescriptor(descriptor);
}
