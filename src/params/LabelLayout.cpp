/*
 * Builds the label layout table of the parameter block once, from a fixed row table in block
 * order, and hands out copies of its rows. Describe turns each row into a FieldDesc with its
 * offset and width. Build then adds per-field rules by name: item lists, item keys, character
 * rules and ranges. Rows() returns the shared built table, and Rows(names) copies the chosen rows
 * for a form, which then adjusts its own copies.
 */
#include "params/LabelLayout.h"
#include "params/ComboFunctions.h"
#include "params/OptionTables.h"
#include <algorithm>
#include <stdexcept>
#include <string>

namespace LabelLayout {

QStringList Keys(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list << QString::fromLatin1(key);
    return list;
}

namespace {

// The upper bound is inclusive: Numbers(-50, 50, 5) gives 21 items from "-50" to "50", and the
// list is empty when from exceeds to.
QStringList Numbers(int from, int to, int step = 1)
{
    QStringList list;
    for (int n = from; n <= to; n += step)
        list << QString::number(n);
    return list;
}

QStringList CodePages()
{
    // Borrows a temporary Choice so the shared filler can produce the code-page items.
    Choice box;
    FillCodePageList(box);
    return box.items;
}

// offset and width are byte positions and byte counts within the block.
struct Row {
    const char *name;
    const char *objectName;
    const char *captionKey;
    const char *page;
    FieldKind kind;
    int offset;
    int width;
    Encoding encoding;
};

FieldDesc Describe(const Row &row)
{
    FieldDesc desc = MakeField(row.name, row.objectName, row.captionKey, row.page, row.kind, row.encoding);
    desc.at.offset = row.offset;
    desc.at.width = row.width;
    return desc;
}

void Length(FieldDesc &desc)
{
    // Length edits take digits only, from 0 to 500.
    desc.chars = CharRule::Digits;
    desc.min = 0;
    desc.max = 500;
}

std::vector<FieldDesc> Build()
{
    using K = FieldKind;
    using E = Encoding;
    // clang-format off
    static const Row rows[] = {
        // name                   control                     caption                               page         kind      at   width encoding
        {"bt_name",             "txtBTName",                 "_BTName",                            "bluetooth", K::Edit,  9,   16, E::PaddedText},
        {"bt_pin",              "txtBTPWD",                  "_BTPWD",                             "bluetooth", K::Edit,  25,  4,  E::PaddedText},
        {"bt_pairing",          "chkSimplePairing",          "FormParaSet_Label_chkSimplePairing", "bluetooth", K::Radio, 31,  1,  E::ItemIndex},
        {"density",             "cmbDensity",                "FormParaSet_Ivy_lblDensity",         "settings",  K::Combo, 34,  1,  E::ItemIndex},
        {"code_page",           "cmbCodepage",               "FormParaSet_Oak_lblCodepage",        "language",  K::Combo, 55,  1,  E::CodePage},
        {"international_set",   "cmbInternationalCharacter", "FormParaSet_Label_lblInternational", "language",  K::Combo, 56,  1,  E::ItemIndex},
        {"paper_type",          "cmbJudgePaperMode",         "FormParaSet_Ivy_lblJudgePaperMode",  "settings",  K::Combo, 58,  1,  E::ItemIndex},
        {"mark_max_length",     "txtMarkMaxLength",          "FormParaSet_Label_lblMarkMaxLength", "settings",  K::Edit,  68,  2,  E::MmTimes8},
        {"label_max_length",    "txtLabelMaxLength",         "FormParaSet_Label_lblLabelMaxLength","settings",  K::Edit,  70,  2,  E::MmTimes8},
        {"power_up_position",   "gpbAutoPosition",           "FormParaSet_Ivy_gpbAutoPosition",    "other",     K::Radio, 83,  1,  E::ItemIndex},
        {"reprint_after_error", "gpbReprintWhenError",       "FormParaSet_Ivy_gpbReprintWhenError","other",     K::Radio, 100, 1,  E::ItemIndex},
        {"small_label",         "gpbSmallLabel",             "FormParaSet_Label_gpbSmallLabel",    "other",     K::Radio, 101, 1,  E::ItemIndex},
        {"reprint_notice",      "gpbPrintReprint",           "FormParaSet_Label_gpbPrintReprint",  "other",     K::Radio, 113, 1,  E::ItemIndex},
        {"anti_stick_time",     "txtStopPrint",              "FormParaSet_Label_lblStopPrint",     "other",     K::Edit,  114, 1,  E::Byte},
        {"heat_adjust",         "cmbHeatAdj",                "FormParaSet_Willow_lblHeatAdj",      "settings",  K::Combo, 130, 2,  E::SignedPair},
        {"speed",               "cmbPrintSpeed",             "FormParaSet_Willow_lblPrintSpeed",   "settings",  K::Combo, 132, 1,  E::ItemOffset},
        {"lid_position",        "gupBoxLidAction",           "FormParaSet_Label_gupBoxLidAction",  "other",     K::Radio, 133, 1,  E::InverseFlag},
        {"label_min_length",    "txtLabelMinLength",         "FormParaSet_Label_lblLabelMinLength","settings",  K::Edit,  134, 2,  E::MmTimes8},
    };
    // clang-format on
    std::vector<FieldDesc> layout;
    // Rows keep the table's order, which is block order.
    for (const Row &row : rows)
        layout.push_back(Describe(row));
    // Each item-key pair lists item 0 first: off then on, and disable then enable.
    const QStringList offOn = Keys({"_Off", "_On"});
    const QStringList disableEnable = Keys({"_Disable", "_Enable"});
    // The else-if order matters: the named radios and the "_length" edits are matched before the
    // generic radio branch, so only the remaining radios get disable/enable.
    for (FieldDesc &desc : layout) {
        const QString &name = desc.name;
        if (name == QLatin1String("bt_name")) {
            desc.chars = CharRule::Printable;
            // Up to 16 printable characters, matching the row's width.
            desc.maxLength = 16;
        } else if (name == QLatin1String("bt_pin")) {
            MakeBluetoothPin(desc);
        } else if (name == QLatin1String("bt_pairing") || name == QLatin1String("power_up_position")) {
            // Both radios read item 0 as off and item 1 as on.
            desc.itemKeys = offOn;
        } else if (name == QLatin1String("density")) {
            // Gives 16 items, "0" to "15".
            desc.items = Numbers(0, 15);
        } else if (name == QLatin1String("code_page")) {
            desc.items = CodePages();
        } else if (name == QLatin1String("international_set")) {
            desc.items = InternationalSets();
        } else if (name == QLatin1String("paper_type")) {
            desc.itemKeys = Keys({"_PaperType_Label", "_PaperType_Receipt", "_PaperType_BlackMark"});
        } else if (name.endsWith(QLatin1String("_length"))) {
            // Catches mark_max_length, label_max_length and label_min_length.
            Length(desc);
        } else if (desc.kind == FieldKind::Radio) {
            // reprint_after_error, small_label, reprint_notice and lid_position land here.
            desc.itemKeys = disableEnable; // reprint, small label, reprint notice, lid (0 = enabled)
        } else if (name == QLatin1String("anti_stick_time")) {
            desc.chars = CharRule::Digits;
            desc.min = 0;
            // This is the range of one byte, the field's width.
            desc.max = 255;
        } else if (name == QLatin1String("heat_adjust")) {
            // Gives 21 steps of 5 for the two-byte signed value.
            desc.items = Numbers(-50, 50, 5);
        } else if (name == QLatin1String("speed")) {
            // The speed items themselves are filled per model later; only the index offset is set
            // here.
            desc.indexOffset = 2; // items "2".."N", filled for the model
        }
    }
    return layout;
}

} // namespace

const std::vector<FieldDesc> &Rows()
{
    // Built on first use; C++ initialises a function-local static once, even when first calls run
    // concurrently.
    static const std::vector<FieldDesc> rows = Build();
    return rows;
}

std::vector<FieldDesc> Rows(std::initializer_list<const char *> names)
{
    std::vector<FieldDesc> chosen;
    for (const char *name : names) {
        // A linear search by name, run once for each requested row.
        const auto row = std::find_if(Rows().begin(), Rows().end(),
                                      [name](const FieldDesc &desc) { return desc.name == QLatin1String(name); });
        if (row == Rows().end())
            throw std::logic_error(std::string("no label-layout row ") + name);
        // The row is copied, so a form can change its rows without touching the shared table.
        chosen.push_back(*row);
    }
    return chosen;
}

} // namespace LabelLayout
