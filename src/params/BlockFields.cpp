/*
 * Builds one catalogue of block-form fields and answers each layout from it. Build puts the label
 * layout's rows first, then the fields other layouts hold, each made by Field and shaped by a With
 * step; family variants sit under name@family keys. Placed copies the entry for each named place,
 * gives it the place's offset, and takes width and range from the place only when it gives them.
 * The catalogue is built on the first Placed call and shared by every later one.
 */
#include "params/BlockFields.h"
#include "params/LabelLayout.h"
#include <algorithm>
#include <stdexcept>
#include <string>

namespace BlockFields {
namespace {

using LabelLayout::Keys;

// The voltage items 0.0 to 3.3 in steps of 0.1: tenths 0 to 33 give 34 items, e.g. 17 gives "1.7".
// BlockForm prints stored volts with the same one decimal, so a read value can find its item.
QStringList Volts()
{
    QStringList list;
    for (int tenths = 0; tenths <= 33; ++tenths)
        list << QString::number(tenths / 10.0, 'f', 1);
    return list;
}

// A field beside the label layout's; its place is the layout's (offset -1 here).
FieldDesc Field(const char *name, const char *objectName, const char *captionKey, const char *page, FieldKind kind,
                int width, Encoding encoding)
{
    FieldDesc desc = MakeField(name, objectName, captionKey, page, kind, encoding);
    desc.at.width = width;
    return desc;
}

// Sets the item texts themselves, e.g. baud rates and protocol names.
FieldDesc WithItems(FieldDesc desc, QStringList items)
{
    desc.items = std::move(items);
    return desc;
}

// Sets language keys for the items instead, as the shared texts' keys passed in below show, so the
// items follow the language.
FieldDesc WithKeys(FieldDesc desc, QStringList keys)
{
    desc.itemKeys = std::move(keys);
    return desc;
}

// Limits the edit to digits in the range min..max; a Place with its own min and max replaces the
// range in Placed.
FieldDesc WithRange(FieldDesc desc, int min, int max)
{
    desc.chars = CharRule::Digits;
    desc.min = min;
    desc.max = max;
    return desc;
}

// An address of four parts, each up to three characters, stored one byte per part from the field's
// offset, on the network page.
FieldDesc AddressField(const char *name, const char *objectName, const char *captionKey)
{
    FieldDesc desc = Field(name, objectName, captionKey, "network", FieldKind::Address, 4, Encoding::Address);
    desc.parts = 4;
    desc.maxLength = 3;
    return desc;
}

// A paper combo whose choice also sets the sensor byte the printer detects with (58, before
// the paper byte in both families that have one).
FieldDesc PaperWithSensor(QStringList itemKeys, int indexOffset, std::vector<int> sensorBytes)
{
    // An offset of 0 stores the item index as is; any other offset stores index plus offset.
    // sensorBytes[i] is what byte 58 gets when item i is chosen, e.g. Rowan's Label (item 1)
    // writes 1 at byte 58 and 1 at the paper byte.
    FieldDesc desc = Field("paper_type", "cmbJudgePaperMode", "FormParaSet_Ivy_lblJudgePaperMode", "settings",
                           FieldKind::Combo, 1, indexOffset ? Encoding::ItemOffset : Encoding::ItemIndex);
    desc.itemKeys = std::move(itemKeys);
    desc.indexOffset = indexOffset;
    desc.at.derivedOffset = 58;
    desc.at.derivedBytes = std::move(sensorBytes);
    return desc;
}

// A field by the name a layout asks for: its own name, or name@family for a family's variant
// of a field (the same name and control, other items or encoding).
struct Entry {
    // Keyed by the field's own name.
    Entry(FieldDesc field) : key(field.name), desc(std::move(field)) {}
    // Keyed by the variant, e.g. "paper_type@rowan", while the description keeps the plain name
    // paper_type, so the form sees the same field and control.
    Entry(const char *variant, FieldDesc field) : key(QString::fromLatin1(variant)), desc(std::move(field)) {}
    QString key;
    FieldDesc desc;
};

std::vector<Entry> Build()
{
    using K = FieldKind;
    using E = Encoding;
    const QStringList offOn = Keys({"_Off", "_On"});
    // The label layout's rows come first, each under its own name; since Placed takes the first
    // match, a name in both lists resolves to the label row.
    std::vector<Entry> entries(LabelLayout::Rows().begin(), LabelLayout::Rows().end());
    // clang-format off
    const std::vector<Entry> others{
        WithItems(Field("baud_rate",   "cmbBaudRate",  "FormParaSet_Oak_lblBaudRate",  "serial",   K::Combo, 1, E::ItemIndex),
                  {"9600", "19200", "38400", "57600", "115200"}),
        WithItems(Field("parity",      "cmbParity",    "FormParaSet_Oak_lblParity",    "serial",   K::Combo, 1, E::ItemIndex),
                  {"NONE", "ODD", "EVEN"}),
        WithItems(Field("stop_bits",   "cmbStopBits",  "FormParaSet_Oak_lblStopBits",  "serial",   K::Combo, 1, E::ItemIndex),
                  {"1", "2"}),
        WithItems(Field("dhcp",        "cmbDHCP",      "FormParaSet_Ivy_lblDHCP",      "network",  K::Combo, 1, E::ItemIndex),
                  {"ON", "OFF"}),
        AddressField("ip",      "txtIP",      "FormParaSet_Ivy_lblIPAddress"),
        AddressField("mask",    "txtMask",    "FormParaSet_Ivy_lblSubnet"),
        AddressField("gateway", "txtGateway", "FormParaSet_Ivy_lblDefautGateway"),
        WithKeys(Field("print_method", "gpbPrintType", "FormParaSet_Ivy_gpbPrintType", "other",    K::Radio, 1, E::ItemIndex),
                 Keys({"_PrintType1", "_PrintType2"})),
        {"command_set@index", WithItems(Field("command_set", "cmbProtocol",  "FormParaSet_Oak_lblProtocol",  "settings", K::Combo, 1, E::ItemIndex),
                  {"ESC Protocol", "TSC Protocol"})},
        WithKeys(Field("character_mode", "cmbCharacterMode", "FormParaSet_Label_lblCharacterMode", "language", K::Combo, 1, E::ItemIndex),
                 Keys({"FormParaSet_Label_Chinese", "FormParaSet_Label_Codepage"})),
        WithItems(Field("voltage",     "cmbVoltage",   "FormParaSet_Label_lblVoltage", "settings", K::Combo, 2, E::Volts), Volts()),
        WithRange(Field("valley_rate", "txtValleyRate", "FormParaSet_Label_lblValleyRate", "settings", K::Edit, 1, E::Byte), 0, 100),
        WithRange(Field("print_stop",  "txtPrintStop", "FormParaSet_Label_lblPrintStop", "position", K::Edit, 1, E::Byte), 0, 89),
        WithRange(Field("origin_x",    "txtOriginX",   "FormParaSet_Label_lblOriginX", "position", K::Edit, 1, E::Byte), 0, 89),
        WithRange(Field("origin_y",    "txtOriginY",   "FormParaSet_Label_lblOriginY", "position", K::Edit, 1, E::Byte), 0, 89),
        WithKeys(Field("buzzer",       "cmbBuzzer",    "FormParaSet_Label_lblBuzzer",  "other",    K::Combo, 1, E::ItemIndex), offOn),
        WithKeys(Field("backlight",    "cmbBacklight", "FormParaSet_Label_lblBacklight", "other",  K::Combo, 1, E::ItemIndex), offOn),
        WithKeys(Field("sensor_location", "cmbSenserLoaction", "FormParaSet_Label_lblSensorLocation", "settings", K::Combo, 1, E::ItemIndex),
                 Keys({"_AlignLeft", "_Center", "_AlignRight"})),
        WithKeys(Field("sensor_kind",  "RadioGroup1",  "FormParaSet_Label_gpbSensorKind", "settings", K::Radio, 1, E::ItemIndex),
                 Keys({"_PaperType_Label", "_PaperType_BlackMark"})),
        WithKeys(Field("detection_mode", "cmbDetectionMode", "FormParaSet_Label_lblDetectionMode", "settings", K::Combo, 1, E::ItemIndex),
                 Keys({"_PaperType_Receipt", "_PaperType_Label", "_PaperType_BlackMark"})),
        // Myrtle: the paper combo lists continuous paper first.
        {"paper_type@myrtle", WithKeys(Field("paper_type", "cmbJudgePaperMode", "FormParaSet_Ivy_lblJudgePaperMode", "settings", K::Combo, 1, E::ItemIndex),
                 Keys({"_PaperType_Receipt", "_PaperType_Label", "_PaperType_BlackMark"}))},
        // Rowan: item index at the paper byte, and the sensor byte before it (Auto and Receipt
        // detect nothing, Label the gap, Black Mark the mark).
        {"paper_type@rowan", PaperWithSensor(Keys({"_PaperType_Auto", "_PaperType_Label", "_PaperType_Receipt", "_PaperType_BlackMark"}), 0, {0, 1, 0, 2})},
        // Willow: item index + 1 at the paper byte; label, continuous and mark sensors.
        {"paper_type@willow", PaperWithSensor(Keys({"_PaperType_Label", "_PaperType_Receipt", "_PaperType_BlackMark"}), 1, {1, 0, 2})},
    };
    // clang-format on
    entries.insert(entries.end(), others.begin(), others.end());
    return entries;
}

} // namespace

std::vector<FieldDesc> Placed(std::initializer_list<Place> places)
{
    // A static local: built on the first call, and every later call searches this same list.
    static const std::vector<Entry> all = Build();
    std::vector<FieldDesc> placed;
    for (const Place &place : places) {
        // A linear search for the exact key; a family's variant is asked for by its full
        // name@family key.
        const auto entry = std::find_if(all.begin(), all.end(),
                                        [&](const Entry &e) { return e.key == QLatin1String(place.name); });
        if (entry == all.end())
            throw std::logic_error(std::string("no block field ") + place.name);
        // A copy: the catalogue entry keeps offset -1 and its own width and range for every other
        // layout.
        FieldDesc desc = entry->desc;
        desc.at.offset = place.offset;
        // A width of 0 or less keeps the field's own width.
        if (place.width > 0)
            desc.at.width = place.width;
        // Equal min and max, the default 0 and 0 among them, count as not given and keep the
        // field's range.
        if (place.min != place.max) {
            desc.min = place.min;
            desc.max = place.max;
        }
        placed.push_back(std::move(desc));
    }
    return placed;
}

} // namespace BlockFields
