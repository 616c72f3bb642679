#include "params/KvFields.h"
#include "protocol/KvVocabulary.h"

namespace KvFields {

namespace {

QString S(const char *text)
{
    return QString::fromLatin1(text);
}

FieldSpec Combo(const char *name, const char *objectName, const char *captionKey, const char *statusKey,
                const char *key, Encoding encoding, const QString &page = S("settings"))
{
    FieldSpec spec;
    spec.name = S(name);
    spec.objectName = S(objectName);
    spec.captionKey = S(captionKey);
    spec.statusKey = S(statusKey);
    spec.page = page;
    spec.kind = FieldKind::Combo;
    spec.at.key = key;
    spec.encoding = encoding;
    return spec;
}

FieldSpec RadioGroup(const char *name, const char *objectName, const char *captionKey, const char *key,
                     const QStringList &itemKeys, const WordMap &words)
{
    FieldSpec spec = Combo(name, objectName, captionKey, captionKey, key, Encoding::Keyword);
    spec.kind = FieldKind::Radio;
    spec.itemKeys = itemKeys;
    spec.words = words;
    return spec;
}

FieldSpec Parts(const QString &name, const QString &objectPrefix, const QString &captionKey, const QString &statusKey,
                const char *key, FieldKind kind, Encoding encoding, int parts, const QString &page)
{
    FieldSpec spec;
    spec.name = name;
    spec.objectName = objectPrefix;
    spec.captionKey = captionKey;
    spec.statusKey = statusKey;
    spec.page = page;
    spec.kind = kind;
    spec.at.key = key;
    spec.encoding = encoding;
    spec.parts = parts;
    spec.chars = CharRule::Digits;
    spec.maxLength = 3;
    return spec;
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
    return WordMap{.reads = {{S("on"), 1}}, .otherIndex = 0, .writes = Keys({"off", "on"})};
}

FieldSpec CommandSet()
{
    return Combo("command_set", "cmbProtocol", "FormParaSet_Oak_lblProtocol", "Lang_All_00210004_12", KvKey::Ppl,
                 Encoding::ComboText);
}

FieldSpec Density()
{
    return Combo("density", "cmbDensity", "FormParaSet_Ivy_lblDensity", "Lang_All_00210095_11", KvKey::Density,
                 Encoding::ComboText);
}

FieldSpec Speed()
{
    return Combo("speed", "cmbPrintSpeed", "FormParaSet_Willow_lblPrintSpeed", "Lang_All_00210096_11", KvKey::Speed,
                 Encoding::ComboText);
}

FieldSpec HeatAdjust()
{
    FieldSpec spec = Combo("heat_adjust", "cmbHeatAdj", "FormParaSet_Willow_lblHeatAdj", "FormParaSet_Willow_lblHeatAdj",
                           KvKey::HeatAdj, Encoding::ComboText);
    for (int value = -50; value <= 50; value += 5)
        spec.items << QString::number(value);
    return spec;
}

FieldSpec PaperType()
{
    FieldSpec spec = Combo("paper_type", "cmbJudgePaperMode", "FormParaSet_Ivy_lblJudgePaperMode",
                           "Lang_All_00210093_11", KvKey::MediaSensor, Encoding::Keyword);
    spec.itemKeys = Keys({"_PaperType_Label", "_PaperType_BlackMark", "_PaperType_Receipt"});
    spec.words.kind = 1;
    return spec;
}

FieldSpec PrintMode()
{
    FieldSpec spec = Combo("print_mode", "cmbPrintMode", "FormParaSet_Oak_lblPrintMode", "Lang_All_00210093_12",
                           KvKey::PrintMode, Encoding::Keyword);
    spec.itemKeys = Keys({"FormParaSet_Oak_cmbPrintMode_Item1", "FormParaSet_Oak_cmbPrintMode_Item2",
                          "FormParaSet_Oak_cmbPrintMode_Item3"});
    spec.words.kind = 6;
    return spec;
}

FieldSpec CodePage()
{
    return Combo("code_page", "cmbCodepage", "FormParaSet_Oak_lblCodepage", "Lang_All_00210218_11", KvKey::CodePage,
                 Encoding::BracketCode, S("language"));
}

FieldSpec TearOff(int range)
{
    FieldSpec spec = Combo("tear_off", "txtTearOff", "FormParaSet_Oak_lblTearOff", "FormParaSet_Oak_lblTearOff",
                           KvKey::TearOff, Encoding::Text, S("other"));
    spec.kind = FieldKind::Edit;
    spec.chars = CharRule::SignedDigits;
    spec.min = -range;
    spec.max = range;
    return spec;
}

FieldSpec PowerUpPosition(const QStringList &itemKeys, const WordMap &words)
{
    return RadioGroup("power_up_position", "gpbAutoPosition", "FormParaSet_Ivy_gpbAutoPosition", KvKey::MediaPowerUp,
                      itemKeys, words);
}

FieldSpec LidPosition(const QStringList &itemKeys, const WordMap &words)
{
    return RadioGroup("lid_position", "g5", "FormParaSet_Oak_i9", KvKey::PlateninEnterPause, itemKeys, words);
}

FieldSpec PrintMethod()
{
    return RadioGroup("print_method", "gpbPrintType", "FormParaSet_Ivy_gpbPrintType", KvKey::SwRibbon,
                      Keys({"_PrintType1", "_PrintType2"}), OnOffWords());
}

FieldSpec Reprint()
{
    return RadioGroup("reprint_after_error", "gpbReprintWhenError", "FormParaSet_Ivy_gpbReprintWhenError",
                      KvKey::ReprintAfterError, Keys({"_Disable", "_Enable"}), OnOffWords());
}

FieldSpec SensorType()
{
    return RadioGroup("sensor_type", "RadioGroup1", "FormParaSet_Beech_SST", KvKey::SensorSelect,
                      Keys({"FormParaSet_Beech_SST_1", "FormParaSet_Beech_SST_2"}),
                      WordMap{.reads = {{S("reflective"), 0}}, .otherIndex = 1,
                              .writes = Keys({"reflective", "transmissive"})});
}

FieldSpec Dhcp()
{
    FieldSpec spec = Combo("dhcp", "cmbDHCP", "FormParaSet_Ivy_lblDHCP", "FormParaSet_Ivy_lblDHCP", KvKey::EthDhcp,
                           Encoding::Keyword, S("ethernet"));
    spec.items = Keys({"ON", "OFF"});
    spec.words.kind = 0;
    return spec;
}

FieldSpec Address(const QString &name, const QString &objectPrefix, const QString &captionKey, const QString &statusKey,
                  const char *key)
{
    return Parts(name, objectPrefix, captionKey, statusKey, key, FieldKind::Address, Encoding::Address, 4,
                 S("ethernet"));
}

FieldSpec EthernetMac()
{
    return Parts(S("eth_mac"), S("txtMac"), S("lblMac"), S("lblMac"), KvKey::EthMac, FieldKind::ReadOnlyParts,
                 Encoding::MacAddress, 6, S("ethernet"));
}

FieldSpec Serial(const QString &name, const QString &objectName, const QString &captionKey, const QString &statusKey,
                 const char *key, const QStringList &items)
{
    FieldSpec spec;
    spec.name = name;
    spec.objectName = objectName;
    spec.captionKey = captionKey;
    spec.statusKey = statusKey;
    spec.page = S("serial");
    spec.kind = FieldKind::Combo;
    spec.at.key = key;
    spec.encoding = Encoding::ComboText;
    spec.items = items;
    return spec;
}

FieldSpec BluetoothName()
{
    FieldSpec spec = Combo("bt_name", "txtBTName", "_BTName", "Lang_All_00210129_12", KvKey::BtName, Encoding::RawText,
                           S("bluetooth"));
    spec.kind = FieldKind::Edit;
    spec.chars = CharRule::Printable;
    spec.maxLength = 10;
    return spec;
}

FieldSpec BluetoothPin()
{
    FieldSpec spec = Combo("bt_pin", "txtBTPWD", "_BTPWD", "Lang_All_00210129_23", KvKey::BtPwd, Encoding::Text,
                           S("bluetooth"));
    spec.kind = FieldKind::Edit;
    spec.chars = CharRule::Digits;
    spec.maxLength = 4;
    return spec;
}

FieldSpec BluetoothMac()
{
    return Parts(S("bt_mac"), S("txtBTMac"), S("Lang_All_00210129_11"), S("Lang_All_00210129_11"), KvKey::BtMac,
                 FieldKind::ReadOnlyParts, Encoding::MacAddress, 6, S("bluetooth"));
}

FieldSpec ReleasePaper()
{
    return Combo("release_paper", "cmbReleasePaper", "Lang_All_00210024_11", "Lang_All_00210024_11",
                 KvKey::StickersTimes, Encoding::OptionName, S("release"));
}

} // namespace KvFields
