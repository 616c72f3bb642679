/*
 * Builds the field descriptions that the key-value forms share. Each public function returns one
 * FieldDesc giving its control, caption and status text keys, key-value key, encoding and page,
 * plus items, item keys, word maps, character rules or ranges where the field needs them. Combo
 * fills the common parts on page "settings" unless another page is given. RadioGroup turns a Combo
 * into a keyword radio group, and Parts sets up multi-part fields limited to three digits per
 * part.
 */
#include "params/KvFields.h"
#include "protocol/KvVocabulary.h"

namespace KvFields {

namespace {

QString S(const char *text)
{
    // Latin-1 is enough for the plain ASCII literals passed in here.
    return QString::fromLatin1(text);
}

FieldDesc Combo(const char *name, const char *objectName, const char *captionKey, const char *statusKey,
                const char *key, Encoding encoding, const QString &page = S("settings"))
{
    FieldDesc desc = MakeField(name, objectName, captionKey, page, FieldKind::Combo, encoding);
    desc.statusKey = S(statusKey);
    desc.at.key = key;
    return desc;
}

FieldDesc RadioGroup(const char *name, const char *objectName, const char *captionKey, const char *key,
                     const QStringList &itemKeys, const WordMap &words)
{
    // A radio group uses its caption key as its status key too; it is built as a Keyword combo and
    // then given the Radio kind.
    FieldDesc desc = Combo(name, objectName, captionKey, captionKey, key, Encoding::Keyword);
    desc.kind = FieldKind::Radio;
    desc.itemKeys = itemKeys;
    desc.words = words;
    return desc;
}

FieldDesc Parts(const QString &name, const QString &objectPrefix, const QString &captionKey, const QString &statusKey,
                const char *key, FieldKind kind, Encoding encoding, int parts, const QString &page)
{
    FieldDesc desc = MakeField(name, objectPrefix, captionKey, page, kind, encoding);
    desc.statusKey = statusKey;
    desc.at.key = key;
    desc.parts = parts;
    // Each part is its own digits-only entry of at most three characters, and desc.parts sets how
    // many there are.
    desc.chars = CharRule::Digits;
    desc.maxLength = 3;
    return desc;
}

QStringList Keys(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list << S(key);
    return list;
}

} // namespace

WordMap OnOffWords()
{
    // The reply "on" reads as item 1 and any other reply as item 0; item 0 writes "off" and item 1
    // writes "on".
    return WordMap{.reads = {{S("on"), 1}}, .otherIndex = 0, .writes = Keys({"off", "on"})};
}

FieldDesc CommandSet()
{
    return Combo("command_set", "cmbProtocol", "FormParaSet_Oak_lblProtocol", "Lang_All_00210004_12", KvKey::Ppl,
                 Encoding::ComboText);
}

FieldDesc Density()
{
    return Combo("density", "cmbDensity", "FormParaSet_Ivy_lblDensity", "Lang_All_00210095_11", KvKey::Density,
                 Encoding::ComboText);
}

FieldDesc Speed()
{
    return Combo("speed", "cmbPrintSpeed", "FormParaSet_Willow_lblPrintSpeed", "Lang_All_00210096_11", KvKey::Speed,
                 Encoding::ComboText);
}

FieldDesc HeatAdjust()
{
    FieldDesc desc = Combo("heat_adjust", "cmbHeatAdj", "FormParaSet_Willow_lblHeatAdj", "FormParaSet_Willow_lblHeatAdj",
                           KvKey::HeatAdj, Encoding::ComboText);
    // Gives 21 items: -50, -45, and so on through 0 up to 50.
    for (int value = -50; value <= 50; value += 5)
        desc.items << QString::number(value);
    return desc;
}

FieldDesc PaperType()
{
    FieldDesc desc = Combo("paper_type", "cmbJudgePaperMode", "FormParaSet_Ivy_lblJudgePaperMode",
                           "Lang_All_00210093_11", KvKey::MediaSensor, Encoding::Keyword);
    desc.itemKeys = Keys({"_PaperType_Label", "_PaperType_BlackMark", "_PaperType_Receipt"});
    desc.words.kind = 1;
    return desc;
}

FieldDesc PrintMode()
{
    FieldDesc desc = Combo("print_mode", "cmbPrintMode", "FormParaSet_Oak_lblPrintMode", "Lang_All_00210093_12",
                           KvKey::PrintMode, Encoding::Keyword);
    desc.itemKeys = Keys({"FormParaSet_Oak_cmbPrintMode_Item1", "FormParaSet_Oak_cmbPrintMode_Item2",
                          "FormParaSet_Oak_cmbPrintMode_Item3"});
    desc.words.kind = 6;
    return desc;
}

FieldDesc CodePage()
{
    return Combo("code_page", "cmbCodepage", "FormParaSet_Oak_lblCodepage", "Lang_All_00210218_11", KvKey::CodePage,
                 Encoding::BracketCode, S("language"));
}

FieldDesc TearOff(int range)
{
    FieldDesc desc = Combo("tear_off", "txtTearOff", "FormParaSet_Oak_lblTearOff", "FormParaSet_Oak_lblTearOff",
                           KvKey::TearOff, Encoding::Text, S("other"));
    desc.kind = FieldKind::Edit;
    desc.chars = CharRule::SignedDigits;
    // The range is symmetric around zero: TearOff(120) allows a signed value from -120 to 120.
    desc.min = -range;
    desc.max = range;
    return desc;
}

FieldDesc PowerUpPosition(const QStringList &itemKeys, const WordMap &words)
{
    return RadioGroup("power_up_position", "gpbAutoPosition", "FormParaSet_Ivy_gpbAutoPosition", KvKey::MediaPowerUp,
                      itemKeys, words);
}

FieldDesc LidPosition(const QStringList &itemKeys, const WordMap &words)
{
    return RadioGroup("lid_position", "g5", "FormParaSet_Oak_i9", KvKey::PlateninEnterPause, itemKeys, words);
}

FieldDesc PrintMethod()
{
    return RadioGroup("print_method", "gpbPrintType", "FormParaSet_Ivy_gpbPrintType", KvKey::SwRibbon,
                      Keys({"_PrintType1", "_PrintType2"}), OnOffWords());
}

FieldDesc Reprint()
{
    return RadioGroup("reprint_after_error", "gpbReprintWhenError", "FormParaSet_Ivy_gpbReprintWhenError",
                      KvKey::ReprintAfterError, Keys({"_Disable", "_Enable"}), OnOffWords());
}

FieldDesc SensorType()
{
    return RadioGroup("sensor_type", "RadioGroup1", "FormParaSet_Beech_SST", KvKey::SensorSelect,
                      Keys({"FormParaSet_Beech_SST_1", "FormParaSet_Beech_SST_2"}),
                      WordMap{.reads = {{S("reflective"), 0}}, .otherIndex = 1,
                              .writes = Keys({"reflective", "transmissive"})});
}

FieldDesc Dhcp()
{
    FieldDesc desc = Combo("dhcp", "cmbDHCP", "FormParaSet_Ivy_lblDHCP", "FormParaSet_Ivy_lblDHCP", KvKey::EthDhcp,
                           Encoding::Keyword, S("ethernet"));
    desc.items = Keys({"ON", "OFF"});
    desc.words.kind = 0;
    return desc;
}

FieldDesc Address(const QString &name, const QString &objectPrefix, const QString &captionKey, const QString &statusKey,
                  const char *key)
{
    // An IPv4-style address of four parts on the ethernet page; its caption and status keys come
    // from the caller.
    return Parts(name, objectPrefix, captionKey, statusKey, key, FieldKind::Address, Encoding::Address, 4,
                 S("ethernet"));
}

FieldDesc EthernetMac()
{
    // Six read-only parts on the ethernet page, shown in the colon-separated MAC form.
    return Parts(S("eth_mac"), S("txtMac"), S("lblMac"), S("lblMac"), KvKey::EthMac, FieldKind::ReadOnlyParts,
                 Encoding::MacAddress, 6, S("ethernet"));
}

FieldDesc Serial(const QString &name, const QString &objectName, const QString &captionKey, const QString &statusKey,
                 const char *key, const QStringList &items)
{
    // Serial combos take their items from the caller and sit on page "serial".
    FieldDesc desc = MakeField(name, objectName, captionKey, u"serial", FieldKind::Combo, Encoding::ComboText);
    desc.statusKey = statusKey;
    desc.at.key = key;
    desc.items = items;
    return desc;
}

FieldDesc BluetoothName()
{
    FieldDesc desc = Combo("bt_name", "txtBTName", "_BTName", "Lang_All_00210129_12", KvKey::BtName, Encoding::RawText,
                           S("bluetooth"));
    desc.kind = FieldKind::Edit;
    desc.chars = CharRule::Printable;
    // An edit of printable characters, at most 10 long, read and written as raw text.
    desc.maxLength = 10;
    return desc;
}

FieldDesc BluetoothPin()
{
    FieldDesc desc = Combo("bt_pin", "txtBTPWD", "_BTPWD", "Lang_All_00210129_23", KvKey::BtPwd, Encoding::Text,
                           S("bluetooth"));
    MakeBluetoothPin(desc);
    return desc;
}

FieldDesc BluetoothMac()
{
    return Parts(S("bt_mac"), S("txtBTMac"), S("Lang_All_00210129_11"), S("Lang_All_00210129_11"), KvKey::BtMac,
                 FieldKind::ReadOnlyParts, Encoding::MacAddress, 6, S("bluetooth"));
}

FieldDesc ReleasePaper()
{
    // The release-paper combo maps its value through the OptionName encoding on page "release".
    return Combo("release_paper", "cmbReleasePaper", "Lang_All_00210024_11", "Lang_All_00210024_11",
                 KvKey::StickersTimes, Encoding::OptionName, S("release"));
}

} // namespace KvFields
