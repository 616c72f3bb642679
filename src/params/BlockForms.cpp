/*
 * Builds the printer parameter-block forms from one static table. Each row pairs a class name with
 * a function that assembles its field layout, plus the read-failure behaviour and the form class
 * that runs it. Layouts are put together by value from shared pieces (LabelBase, LabelLengths,
 * NetworkRows, the Willow row sets) with Concat, and model rules are attached afterwards to named
 * fields through SetRule. CreateBlockForm finds the row by class name, and Create picks
 * LayoutBlockForm, RowanForm, BirchForm or CedarForm from the row's Rules. The Rowan and Birch
 * forms change only the read sequence and change hooks of BlockForm.
 */
#include "params/BlockForms.h"
#include "comm/mdlPrinterLib.h"
#include "params/BlockFields.h"
#include "params/FormParaSet_Cedar.h"
#include "protocol/ProtocolDetection.h"
#include <algorithm>
#include <vector>

namespace {

using BlockFields::Place;
using BlockFields::Placed;
using Layout = std::vector<FieldDesc>;

// ---- model rules -----------------------------------------------------------------------------

// The models for which a form has no language group ("OnlyChinese", tail test).
bool OnlyChinese(const FormContext &c)
{
    // The rule is checked against each FormContext when it is applied, not once, so one layout
    // serves both kinds of model.
    return c.baseEndsIn(QStringLiteral("OnlyChinese"));
}

bool NotOnlyChinese(const FormContext &c)
{
    return !OnlyChinese(c);
}

// The key is turned into a QString inside the capture, so the returned rule keeps its own copy and
// does not depend on the char pointer after the call.
ModelRule BaseEndsIn(const char *key)
{
    return [key = QString::fromLatin1(key)](const FormContext &c) { return c.baseEndsIn(key); };
}

// Sets the member chosen by rule on each field whose name exactly equals one in names. A name
// missing from the layout is silently skipped, and a name that occurs twice in the layout gets the
// rule on both entries. The match is against desc.name as Placed produced it.
void SetRule(Layout &fields, std::initializer_list<const char *> names, ModelRule FieldDesc::*rule, const ModelRule &value)
{
    for (FieldDesc &desc : fields) {
        if (std::any_of(names.begin(), names.end(), [&](const char *name) { return desc.name == QLatin1String(name); }))
            desc.*rule = value;
    }
}

// The language group (code page, international set) is hidden for "OnlyChinese" models; the
// bytes it would own go back as read.
Layout WithLanguageHidden(Layout fields)
{
    // Only shown is set. Because an empty transfers rule means transferred whenever shown, hiding
    // these rows also stops them being read or written.
    SetRule(fields, {"code_page", "international_set"}, &FieldDesc::shown, NotOnlyChinese);
    return fields;
}

Layout WithBluetoothEnabledBy(Layout fields, const char *key)
{
    // Sets enabled, not shown: the Bluetooth rows stay visible and transferred on every model, but
    // can be edited only where the base ends in key.
    SetRule(fields, {"bt_name", "bt_pin", "bt_pairing"}, &FieldDesc::enabled, BaseEndsIn(key));
    return fields;
}

Layout Concat(Layout fields, const Layout &more)
{
    // Takes the first layout by value and appends, so nested Concat calls keep left-to-right row
    // order and leave the argument layouts unchanged.
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// ---- label layout forms --------------------------------------------------------------------

// What every label-layout form shows.
Layout LabelBase()
{
    // Each pair is a field name and its byte offset in the block; Placed fills in the rest of the
    // description.
    return Placed({{"density", 34}, {"speed", 132}, {"heat_adjust", 130}, {"paper_type", 58},
                   {"power_up_position", 83}, {"reprint_after_error", 100}, {"anti_stick_time", 114}});
}

Layout LabelLengths(int min, int max)
{
    // All three lengths are two bytes wide and share the caller's min..max range, so each family
    // picks its own range, such as 0..500 or 38..400.
    return Placed({{"mark_max_length", 68, 2, min, max},
                   {"label_max_length", 70, 2, min, max},
                   {"label_min_length", 134, 2, min, max}});
}

Layout LarchLayout()
{
    return Concat(LabelBase(), Placed({{"small_label", 101}, {"reprint_notice", 113}}));
}

Layout MapleLayout()
{
    // WithLanguageHidden wraps the whole concatenation, so its SetRule reaches the code_page and
    // international_set rows added here.
    return WithLanguageHidden(Concat(Concat(LabelBase(), Placed({{"code_page", 55}, {"international_set", 56}})),
                                     Concat(LabelLengths(0, 500), Placed({{"small_label", 101}, {"reprint_notice", 113}}))));
}

Layout OleanderLayout()
{
    return Concat(LabelBase(), Placed({{"reprint_notice", 113}}));
}

Layout PoplarLayout()
{
    return Concat(Concat(LabelBase(), LabelLengths(0, 500)), Placed({{"small_label", 101}, {"reprint_notice", 113}}));
}

Layout LindenLayout()
{
    return WithLanguageHidden(
        Concat(LabelBase(), Placed({{"code_page", 55}, {"international_set", 56}, {"reprint_notice", 113}})));
}

// The Bluetooth rows sit elsewhere in this family's block.
Layout CypressLayout()
{
    // The two wrappers set rules on different names, so their order does not matter. The Bluetooth
    // rows are editable only for bases ending in "BirchWithBT", the same key BirchLayout uses.
    return WithBluetoothEnabledBy(
        WithLanguageHidden(Concat(LabelBase(), Placed({{"code_page", 55},
                                                       {"international_set", 56},
                                                       {"reprint_notice", 113},
                                                       {"bt_name", 199},
                                                       {"bt_pin", 20},
                                                       {"bt_pairing", 162}}))),
        "BirchWithBT");
}

// ---- network layout (the label layout with a serial port and Ethernet) ---------------------

Layout NetworkRows()
{
    // Shared by the Spruce and both Sumac layouts; the serial and Ethernet rows sit at the same
    // offsets in each.
    return Placed({{"code_page", 55},
                   {"international_set", 56},
                   {"small_label", 101},
                   {"reprint_notice", 113},
                   {"baud_rate", 4},
                   {"parity", 105},
                   {"stop_bits", 107},
                   {"dhcp", 84},
                   {"ip", 88},
                   {"mask", 92},
                   {"gateway", 96}});
}

Layout SpruceLayout()
{
    // Spruce is the only label layout that ranges its lengths 38..400 instead of 0..500.
    return WithLanguageHidden(Concat(Concat(LabelBase(), LabelLengths(38, 400)), NetworkRows()));
}

// Sumac's printers have no speed or heat setting in this block.
Layout SumacLayout()
{
    // Copies LabelBase and removes speed and heat_adjust by name with erase-remove, which keeps
    // the order of the remaining rows.
    Layout fields = LabelBase();
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const FieldDesc &desc) {
                                    return desc.name == QLatin1String("speed") || desc.name == QLatin1String("heat_adjust");
                                }),
                 fields.end());
    // Unlike SumacGannetLayout, this variant also carries the three label lengths (0..500).
    return WithLanguageHidden(Concat(Concat(fields, LabelLengths(0, 500)), Concat(NetworkRows(), Placed({{"print_method", 76}}))));
}

Layout SumacGannetLayout()
{
    // The same as SumacLayout without the label lengths, and with speed and heat_adjust kept.
    return WithLanguageHidden(Concat(Concat(LabelBase(), NetworkRows()), Placed({{"print_method", 76}})));
}

// ---- Myrtle layout -------------------------------------------------------------------------

// The name's 16 bytes from 10 overlap the PIN at 20, so the name is at most 9 characters and
// ends before the PIN.
Layout MyrtleLayout()
{
    Layout fields = Placed({{"bt_name", 10, 10},
                            {"bt_pin", 20},
                            {"density", 34},
                            {"code_page", 55},
                            {"international_set", 56},
                            {"paper_type@myrtle", 58},
                            {"command_set@index", 61},
                            {"character_mode", 67},
                            {"power_up_position", 82},
                            {"heat_adjust", 90},
                            {"speed", 92}});
    // front() is bt_name only while it stays first in the list above; reordering the list would
    // cap a different field.
    fields.front().maxLength = 9;
    // command_set stays shown and transferred on every Myrtle model, but is editable only where
    // the base ends in the WithProtocol key.
    SetRule(fields, {"command_set"}, &FieldDesc::enabled, BaseEndsIn("Myrtle_ParameterSetting_WithProtocol"));
    return WithBluetoothEnabledBy(std::move(fields), "Myrtle_ParameterSetting_WithBT");
}

// ---- Rowan layout (receipt and label models; every model no other form claims) -------------

Layout RowanLayout()
{
    // Uses the same offsets as Myrtle for power_up_position, heat_adjust and speed (82, 90, 92),
    // not the LabelBase ones. The lengths are ranged 38..400 with min_length at 64.
    return WithLanguageHidden(Placed({{"baud_rate", 4},
                                      {"density", 34},
                                      {"code_page", 55},
                                      {"international_set", 56},
                                      {"paper_type@rowan", 59}, // and the sensor byte 58
                                      {"command_set@index", 61},
                                      {"voltage", 62},
                                      {"label_min_length", 64, 2, 38, 400},
                                      {"valley_rate", 66},
                                      {"mark_max_length", 68, 2, 38, 400},
                                      {"label_max_length", 70, 2, 38, 400},
                                      {"power_up_position", 82},
                                      {"heat_adjust", 90},
                                      {"speed", 92}}));
}

// ---- Willow layout -------------------------------------------------------------------------

Layout WillowRows()
{
    return Placed({{"density", 34},
                   {"code_page", 55},
                   {"paper_type@willow", 59}, // and the sensor byte 58
                   {"print_method", 76},
                   {"power_up_position", 83},
                   {"reprint_after_error", 100},
                   {"small_label", 101},
                   {"anti_stick_time", 104}});
}

Layout WillowEthernet()
{
    return Placed({{"dhcp", 84}, {"ip", 88}, {"mask", 92}, {"gateway", 96}});
}

Layout WillowSpeedAndHeat()
{
    return Placed({{"speed", 126}, {"heat_adjust", 128}});
}

Layout WillowLayout()
{
    // Plain Willow: the shared rows, label_max_length at 70 and Ethernet, with no speed or heat
    // rows.
    return WithLanguageHidden(Concat(Concat(WillowRows(), Placed({{"label_max_length", 70}})), WillowEthernet()));
}

Layout WillowGannetLayout()
{
    // The Gannet variant swaps label_max_length for speed and heat at 126 and 128.
    return WithLanguageHidden(Concat(Concat(WillowRows(), WillowEthernet()), WillowSpeedAndHeat()));
}

Layout WillowYewLayout()
{
    // The Yew variant keeps label_max_length but swaps Ethernet for speed and heat.
    return WithLanguageHidden(Concat(Concat(WillowRows(), Placed({{"label_max_length", 70}})), WillowSpeedAndHeat()));
}

// ---- Pine layout ---------------------------------------------------------------------------

// Pine printers keep their language group; for "OnlyChinese" models the code page is fixed.
Layout PineLayout()
{
    Layout fields = Placed({{"print_stop", 8},
                            {"origin_x", 12},
                            {"origin_y", 14},
                            {"baud_rate", 52},
                            {"density", 57},
                            {"code_page", 58},
                            {"buzzer", 68},
                            {"backlight", 69},
                            {"reprint_after_error", 76},
                            {"sensor_location", 79},
                            {"reprint_notice", 80},
                            {"anti_stick_time", 82}});
    // Only enabled changes, so on "OnlyChinese" models the code page is still shown, read and
    // written back with its fixed value.
    SetRule(fields, {"code_page"}, &FieldDesc::enabled, NotOnlyChinese);
    return fields;
}

Layout PineGannetLayout()
{
    // Adds speed, sensor_kind and heat_adjust in the bytes between Pine's existing rows.
    return Concat(PineLayout(), Placed({{"speed", 78}, {"sensor_kind", 81}, {"heat_adjust", 84}}));
}

// ---- Birch layout --------------------------------------------------------------------------

Layout BirchLayout()
{
    // Birch is the one table row whose failed first read keeps the form open (RF::Stay).
    return WithBluetoothEnabledBy(Placed({{"print_stop", 8},
                                          {"origin_x", 12},
                                          {"origin_y", 14},
                                          {"density", 57},
                                          {"code_page", 58},
                                          {"detection_mode", 60},
                                          {"reprint_after_error", 76},
                                          {"speed", 78},
                                          {"reprint_notice", 80},
                                          {"anti_stick_time", 82},
                                          {"heat_adjust", 84},
                                          {"bt_name", 215},
                                          {"bt_pin", 231},
                                          {"bt_pairing", 236}}),
                                  "BirchWithBT");
}

// ---- the forms -----------------------------------------------------------------------------

class LayoutBlockForm : public BlockForm {
public:
    // Takes the layout by value and hands it to BlockForm. Only the class name is kept here, for
    // className().
    LayoutBlockForm(FormContext context, QString className, Layout layout, ReadFailure onReadFailure)
        : BlockForm(std::move(context), std::move(layout), onReadFailure), className_(std::move(className))
    {
    }
    QString className() const override { return className_; }

private:
    QString className_;
};

// The block request depends on the printer's language, and Rowan's models may have been
// switched since the dispatch asked: it asks once more before reading.
class RowanForm : public LayoutBlockForm {
public:
    using LayoutBlockForm::LayoutBlockForm;

protected:
    // Detects the protocol again on every read, not only when the form is made, so a model
    // switched in the meantime is read with its current protocol.
    bool readSequence() override
    {
        ProtocolType = DetectProtocol(context().basName);
        return BlockForm::readSequence();
    }
};

// Reprint after an error and the reprint notice mean nothing while the printer detects no
// paper (detection mode item 0), and the "ReprintDisenable" models never offer them; both are
// still read and written under the one rule, so a disabled group goes back as it was read.
class BirchForm : public LayoutBlockForm {
public:
    using LayoutBlockForm::LayoutBlockForm;
    // Reapplied after a settings load so the reprint rows follow a detection mode that came from
    // the load and not from a read.
    void settingsLoaded() override { applyDetectionMode(); }

protected:
    bool readSequence() override
    {
        // Applied even when the read failed: the enabled state then follows whatever
        // detection_mode already holds, and the read's result is passed on unchanged.
        const bool opened = BlockForm::readSequence();
        applyDetectionMode();
        return opened;
    }
    void userChanged(const QString &name) override
    {
        // Only a change of detection_mode by the user triggers the update; other fields leave the
        // reprint rows alone.
        if (name == QLatin1String("detection_mode"))
            applyDetectionMode();
    }

private:
    void applyDetectionMode()
    {
        // Item 0, no selection (index -1) and a base containing "ReprintDisenable" all disable.
        // For example, item 2 on a base without that text enables both rows.
        const bool reprints = state(QStringLiteral("detection_mode")).choice.index > 0 &&
                              !context().baseHas(QStringLiteral("ReprintDisenable"));
        for (const char *name : {"reprint_after_error", "reprint_notice"}) {
            // Both rows are set and reported on each call, even when their enabled flag is already
            // at the new value.
            mutableState(QString::fromLatin1(name)).enabled = reprints;
            changed(QString::fromLatin1(name));
        }
    }
};

// The form class that runs a row: the layout alone, or the layout with a family's own rule.
enum class Rules { Layout, Cedar, Rowan, Birch };

// One table row. rules defaults to Layout, so most rows list only a name, a layout function and a
// read-failure choice.
struct FormRow {
    const char *className;
    // Null only in the Cedar row; Create never calls it for Rules::Cedar.
    Layout (*layout)();
    BlockForm::ReadFailure onReadFailure;
    Rules rules = Rules::Layout;
};

// Built once on first use as a function-local static, and shared by CreateBlockForm and
// BlockFormClasses. Lookup stops at the first row whose name matches, so a repeated class name
// would hide later rows.
const std::vector<FormRow> &Forms()
{
    using RF = BlockForm::ReadFailure;
    // clang-format off
    static const std::vector<FormRow> forms{
        {"T_frmParaSet_Cedar",         nullptr,            RF::GoOn,  Rules::Cedar},
        {"T_frmParaSet_Larch",         LarchLayout,        RF::Close},
        {"T_frmParaSet_Maple",         MapleLayout,        RF::Close},
        {"T_frmParaSet_Oleander",      OleanderLayout,     RF::Close},
        {"T_frmParaSet_Poplar",        PoplarLayout,       RF::Close},
        {"T_frmParaSet_Linden",        LindenLayout,       RF::Close},
        {"T_frmParaSet_Cypress",       CypressLayout,      RF::Close},
        {"T_frmParaSet_Myrtle",        MyrtleLayout,       RF::Close},
        {"T_frmParaSet_Spruce",        SpruceLayout,       RF::Close},
        {"T_frmParaSet_Sumac",         SumacLayout,        RF::Close},
        {"T_frmParaSet_Sumac_Gannet",  SumacGannetLayout,  RF::Close},
        {"T_frmParaSet_Rowan",         RowanLayout,        RF::Close, Rules::Rowan},
        {"T_frmParaSet_Willow",        WillowLayout,       RF::Close},
        {"T_frmParaSet_Willow_Gannet", WillowGannetLayout, RF::Close},
        {"T_frmParaSet_Willow_Yew",    WillowYewLayout,    RF::Close},
        {"T_frmParaSet_Pine",          PineLayout,         RF::Close},
        {"T_frmParaSet_Pine_Gannet",   PineGannetLayout,   RF::Close},
        {"T_frmParaSet_Birch",         BirchLayout,        RF::Stay,  Rules::Birch},
    };
    // clang-format on
    return forms;
}

std::unique_ptr<BlockForm> Create(const FormRow &row, FormContext context)
{
    // Needed only by the layout-driven forms; CedarForm gets the context alone.
    const QString className = QString::fromLatin1(row.className);
    switch (row.rules) {
    case Rules::Cedar:
        return std::make_unique<CedarForm>(std::move(context));
    case Rules::Rowan:
        return std::make_unique<RowanForm>(std::move(context), className, row.layout(), row.onReadFailure);
    case Rules::Birch:
        return std::make_unique<BirchForm>(std::move(context), className, row.layout(), row.onReadFailure);
    // Rules::Layout breaks out to the common return below, which builds the plain form.
    case Rules::Layout:
        break;
    }
    return std::make_unique<LayoutBlockForm>(std::move(context), className, row.layout(), row.onReadFailure);
}

} // namespace

std::unique_ptr<BlockForm> CreateBlockForm(const QString &className, FormContext context)
{
    // Linear, case-sensitive search by class name. The context is moved into a form only on a
    // match; otherwise null is returned.
    for (const FormRow &row : Forms()) {
        if (className == QLatin1String(row.className))
            return Create(row, std::move(context));
    }
    return nullptr;
}

QStringList BlockFormClasses()
{
    QStringList classes;
    // Lists the names in table order, Cedar included.
    for (const FormRow &row : Forms())
        classes << QString::fromLatin1(row.className);
    return classes;
}
