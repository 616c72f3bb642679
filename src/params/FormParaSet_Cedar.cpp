/*
 * Defines the Cedar form as a block form: label-layout rows plus a command-set row at byte 61 of
 * the block, with per-model rules for the Bluetooth and lid rows. The constructor passes
 * CedarLayout and ReadFailure::GoOn to BlockForm. commandSets builds the "name=caption" entries
 * from the model group, the edition and the catalogue codes; optionList and prepare both use it,
 * so the list shown and the list used for decoding are the same.
 */
#include "params/FormParaSet_Cedar.h"
#include "lang/LangText.h"
#include "params/LabelLayout.h"
#include "protocol/CommandCatalogue.h"

namespace {

const QString CommandSetField = QStringLiteral("command_set");
// The models whose printers feed to the next label when the lid closes.
constexpr auto kLidModels = u",Acacia,Acacia-BT,Cedar300,";

bool WithBluetooth(const FormContext &c)
{
    return c.baseEndsIn(QStringLiteral("BirchWithBT"));
}

bool WithLid(const FormContext &c)
{
    // Commas on both sides make the match whole-name: "Acacia" finds ",Acacia," while "Acac" finds
    // nothing.
    return QStringView(kLidModels).contains(QLatin1Char(',') + c.basName + QLatin1Char(','));
}

bool SetsCommandSet(const FormContext &c)
{
    return c.supported(CatalogueCode::CedarCommandSet);
}

QString Option(const char *name, const char *captionKey)
{
    // Example: Option("1", key) gives "1=" followed by the language text for key.
    return QString::fromLatin1(name) + QLatin1Char('=') + LangText(QString::fromLatin1(captionKey));
}

FieldDesc CommandSet()
{
    FieldDesc desc = MakeField(CommandSetField, u"cmbProtocol", u"FormParaSet_Oak_lblProtocol", u"settings",
                               FieldKind::Combo, Encoding::OptionName);
    // The command set occupies one byte at offset 61 of the settings block and is enabled and
    // transferred only when CedarCommandSet is supported.
    desc.at.offset = 61;
    desc.at.width = 1;
    desc.enabled = SetsCommandSet;
    desc.transfers = SetsCommandSet;
    return desc;
}

std::vector<FieldDesc> CedarLayout()
{
    std::vector<FieldDesc> fields = LabelLayout::Rows({"density", "speed", "heat_adjust", "paper_type"});
    fields.push_back(CommandSet());
    for (FieldDesc desc : LabelLayout::Rows({"code_page", "power_up_position", "lid_position", "reprint_after_error",
                                             "reprint_notice", "anti_stick_time", "bt_name", "bt_pin", "bt_pairing"})) {
        // Rows on the "bluetooth" page appear only for bases ending in "BirchWithBT", and the lid
        // row only for the three listed models.
        if (desc.page == QLatin1String("bluetooth"))
            desc.shown = WithBluetooth;
        else if (desc.name == QLatin1String("lid_position"))
            desc.shown = WithLid;
        fields.push_back(desc);
    }
    return fields;
}

} // namespace

// GoOn keeps the form usable after a failed read.
CedarForm::CedarForm(FormContext context) : BlockForm(std::move(context), CedarLayout(), ReadFailure::GoOn) {}

QStringList CedarForm::commandSets() const
{
    const FormContext &c = context();
    if (!SetsCommandSet(c))
        return {};
    // Two-command-set models get entries 0 and 1, plus 2 unless the edition is "Mobile_Dealer";
    // other models get each entry only if its catalogue code is supported, so the list can be
    // empty.
    if (c.baseIn(ModelGroup::TwoCommandSetModels)) {
        QStringList list{Option("0", "Lang_All_00010006_15"), Option("1", "Lang_All_00010006_14")};
        if (c.edition != QLatin1String("Mobile_Dealer"))
            list << Option("2", "Lang_All_00010006_11");
        return list;
    }
    QStringList list;
    if (c.supported(CatalogueCode::CommandSetEntry0))
        list << Option("0", "Lang_All_00010006_12");
    if (c.supported(CatalogueCode::CommandSetEntry1))
        list << Option("1", "Lang_All_00010006_16");
    return list;
}

QStringList CedarForm::optionList(const FieldDesc &desc) const
{
    return desc.name == CommandSetField ? commandSets() : QStringList{};
}

void CedarForm::prepare()
{
    BlockForm::prepare();
    Choice &commandSet = mutableState(CommandSetField).choice;
    FillComboFromOptionList(commandSet, commandSets());
    // An empty list leaves nothing selected (-1); otherwise the first entry is chosen before
    // changed() reports the row.
    commandSet.index = commandSet.items.isEmpty() ? -1 : 0;
    changed(CommandSetField);
}
