// The block forms' layouts against a virtual printer: for each form and each field it shows,
// a value set as a user would lands in exactly the expected bytes of the block the printer
// receives, and every other byte of a block filled at random comes back as it was read.
#include "params/BlockForms.h"
#include "params/KvFormFixture.h"
#include "params/ParamForms.h"
#include "lib/ParamBlock.h"
#include "protocol/ParamBlock.h"
#include "protocol/ProtocolDetection.h"
#include <algorithm>
#include <cctype>
#include <random>

namespace {

// Bytes a case expects at one offset of the block; a case may list several.
struct Bytes {
    int offset;
    QByteArray bytes;
};

// One layout check: the form's class name, the field, and the value typed as a user would, where
// "#n" picks item n. It also holds the bytes that value must produce.
struct LayoutCase {
    const char *form;
    const char *model; // whose rules the form follows (its group memberships), and its printer
    const char *field;
    const char *value;
    std::vector<Bytes> expected;
};

// Hex pairs to bytes, so "F1FF" is F1 then FF: -15 as 0xFFF1, low byte first.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// clang-format off
const LayoutCase kCases[] = {
    // form                              model        field                  value                  bytes at their offset
    {"T_frmParaSet_Cedar",               "Cedar",     "density",             "12",                  {{34, Hex("0C")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "speed",               "4",                   {{132, Hex("04")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "heat_adjust",         "-15",                 {{130, Hex("F1FF")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "heat_adjust",         "25",                  {{130, Hex("1900")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "paper_type",          "#2",                  {{58, Hex("02")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "command_set",         "ZPL (label)",         {{61, Hex("01")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "code_page",           "PC850(Multilingual)", {{55, Hex("02")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "power_up_position",   "#0",                  {{83, Hex("00")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "reprint_after_error", "#0",                  {{100, Hex("00")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "reprint_notice",      "#1",                  {{113, Hex("01")}}},
    {"T_frmParaSet_Cedar",               "Cedar",     "anti_stick_time",     "200",                 {{114, Hex("C8")}}},
    {"T_frmParaSet_Cedar",               "Thrush",    "bt_name",             "Counter-12",          {{9, QByteArray("Counter-12\0\0\0\0\0\0", 16)}}},
    {"T_frmParaSet_Cedar",               "Thrush",    "bt_pin",              "4321",                {{25, "4321"}}},
    {"T_frmParaSet_Cedar",               "Thrush",    "bt_pairing",          "#0",                  {{31, Hex("00")}}},
    {"T_frmParaSet_Cedar",               "Cedar300",  "lid_position",        "#0",                  {{133, Hex("01")}}}, // inverted
    {"T_frmParaSet_Cedar",               "Cedar300",  "command_set",         "#2",                  {{61, Hex("02")}}},

    {"T_frmParaSet_Larch",               "Larch",     "density",             "12",                  {{34, Hex("0C")}}},
    {"T_frmParaSet_Larch",               "Larch",     "speed",               "2",                   {{132, Hex("02")}}},
    {"T_frmParaSet_Larch",               "Larch",     "heat_adjust",         "-15",                 {{130, Hex("F1FF")}}},
    {"T_frmParaSet_Larch",               "Larch",     "paper_type",          "#2",                  {{58, Hex("02")}}},
    {"T_frmParaSet_Larch",               "Larch",     "power_up_position",   "#0",                  {{83, Hex("00")}}},
    {"T_frmParaSet_Larch",               "Larch",     "reprint_after_error", "#0",                  {{100, Hex("00")}}},
    {"T_frmParaSet_Larch",               "Larch",     "anti_stick_time",     "255",                 {{114, Hex("FF")}}},
    {"T_frmParaSet_Larch",               "Larch",     "small_label",         "#0",                  {{101, Hex("00")}}},
    {"T_frmParaSet_Larch",               "Larch",     "reprint_notice",      "#0",                  {{113, Hex("00")}}},

    {"T_frmParaSet_Maple",               "Maple",     "code_page",           "ABICOMP",             {{55, Hex("43")}}},
    {"T_frmParaSet_Maple",               "Maple",     "international_set",   "China",               {{56, Hex("0F")}}},
    {"T_frmParaSet_Maple",               "Maple",     "mark_max_length",     "62",                  {{68, Hex("F001")}}},
    {"T_frmParaSet_Maple",               "Maple",     "label_max_length",    "500",                 {{70, Hex("A00F")}}},
    {"T_frmParaSet_Maple",               "Maple",     "label_min_length",    "0",                   {{134, Hex("0000")}}},
    {"T_frmParaSet_Maple",               "Maple",     "small_label",         "#1",                  {{101, Hex("01")}}},
    {"T_frmParaSet_Maple",               "Maple",     "reprint_notice",      "#0",                  {{113, Hex("00")}}},
    {"T_frmParaSet_Maple",               "Maple",     "speed",               "2",                   {{132, Hex("02")}}},

    {"T_frmParaSet_Oleander",            "Oleander",  "reprint_notice",      "#0",                  {{113, Hex("00")}}},
    {"T_frmParaSet_Oleander",            "Oleander",  "heat_adjust",         "50",                  {{130, Hex("3200")}}},
    {"T_frmParaSet_Oleander",            "Oleander",  "density",             "0",                   {{34, Hex("00")}}},

    {"T_frmParaSet_Poplar",              "Poplar",    "mark_max_length",     "100",                 {{68, Hex("2003")}}},
    {"T_frmParaSet_Poplar",              "Poplar",    "label_max_length",    "62",                  {{70, Hex("F001")}}},
    {"T_frmParaSet_Poplar",              "Poplar",    "label_min_length",    "20",                  {{134, Hex("A000")}}},
    {"T_frmParaSet_Poplar",              "Poplar",    "small_label",         "#0",                  {{101, Hex("00")}}},
    {"T_frmParaSet_Poplar",              "Poplar",    "paper_type",          "#1",                  {{58, Hex("01")}}},

    {"T_frmParaSet_Linden",              "Linden",    "code_page",           "WPC775",              {{55, Hex("21")}}},
    {"T_frmParaSet_Linden",              "Linden",    "international_set",   "Denmark I",           {{56, Hex("04")}}},
    {"T_frmParaSet_Linden",              "Linden",    "reprint_notice",      "#0",                  {{113, Hex("00")}}},
    {"T_frmParaSet_Linden",              "Linden",    "anti_stick_time",     "0",                   {{114, Hex("00")}}},

    {"T_frmParaSet_Cypress",             "Cypress",   "bt_name",             "Tag-7",               {{199, QByteArray("Tag-7\0\0\0\0\0\0\0\0\0\0\0", 16)}}},
    {"T_frmParaSet_Cypress",             "Cypress",   "bt_pin",              "9876",                {{20, "9876"}}},
    {"T_frmParaSet_Cypress",             "Cypress",   "bt_pairing",          "#0",                  {{162, Hex("00")}}},
    {"T_frmParaSet_Cypress",             "Cypress",   "code_page",           "PC866(Cyrillic #2)",  {{55, Hex("11")}}},
    {"T_frmParaSet_Cypress",             "Cypress",   "international_set",   "Korea",               {{56, Hex("0D")}}},
    {"T_frmParaSet_Cypress",             "Cypress",   "reprint_notice",      "#0",                  {{113, Hex("00")}}},

    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "bt_name",             "Desk-9",              {{10, QByteArray("Desk-9\0\0\0\0", 10)}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "bt_pin",              "5555",                {{20, "5555"}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "density",             "3",                   {{34, Hex("03")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "code_page",           "Katakana",            {{55, Hex("01")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "international_set",   "Japan",               {{56, Hex("08")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "paper_type",          "#2",                  {{58, Hex("02")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "command_set",         "ESC Protocol",        {{61, Hex("00")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "character_mode",      "#0",                  {{67, Hex("00")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "power_up_position",   "#0",                  {{82, Hex("00")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "heat_adjust",         "10",                  {{90, Hex("0A00")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "heat_adjust",         "-15",                 {{90, Hex("F1FF")}}},
    {"T_frmParaSet_Myrtle",              "Myrtle-BT", "speed",               "2",                   {{92, Hex("02")}}},

    {"T_frmParaSet_Spruce",              "Spruce",    "baud_rate",           "115200",              {{4, Hex("04")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "parity",              "EVEN",                {{105, Hex("02")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "stop_bits",           "2",                   {{107, Hex("01")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "dhcp",                "ON",                  {{84, Hex("00")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "ip",                  "10.0.0.7",            {{88, Hex("0A000007")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "mask",                "255.255.0.0",         {{92, Hex("FFFF0000")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "gateway",             "10.0.0.1",            {{96, Hex("0A000001")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "label_min_length",    "38",                  {{134, Hex("3001")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "label_max_length",    "400",                 {{70, Hex("800C")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "mark_max_length",     "100",                 {{68, Hex("2003")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "small_label",         "#1",                  {{101, Hex("01")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "speed",               "2",                   {{132, Hex("02")}}},
    {"T_frmParaSet_Spruce",              "Spruce",    "heat_adjust",         "-50",                 {{130, Hex("CEFF")}}},

    // Sumac writes every field it shows, the five below included.
    {"T_frmParaSet_Sumac",               "Sumac",     "print_method",        "#0",                  {{76, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "power_up_position",   "#0",                  {{83, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "reprint_after_error", "#0",                  {{100, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "small_label",         "#0",                  {{101, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "reprint_notice",      "#0",                  {{113, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "label_max_length",    "0",                   {{70, Hex("0000")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "ip",                  "192.168.7.9",         {{88, Hex("C0A80709")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "code_page",           "Default",             {{55, Hex("00")}}},
    {"T_frmParaSet_Sumac",               "Sumac",     "baud_rate",           "38400",               {{4, Hex("02")}}},
    {"T_frmParaSet_Sumac_Gannet",        "Sumac",     "speed",               "2",                   {{132, Hex("02")}}},
    {"T_frmParaSet_Sumac_Gannet",        "Sumac",     "heat_adjust",         "5",                   {{130, Hex("0500")}}},
    {"T_frmParaSet_Sumac_Gannet",        "Sumac",     "print_method",        "#0",                  {{76, Hex("00")}}},
    {"T_frmParaSet_Sumac_Gannet",        "Sumac",     "gateway",             "192.168.1.254",       {{96, Hex("C0A801FE")}}},

    {"T_frmParaSet_Rowan",               "Rowan58",   "baud_rate",           "19200",               {{4, Hex("01")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "density",             "15",                  {{34, Hex("0F")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "code_page",           "WPC1252",             {{55, Hex("10")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "international_set",   "Spain II",            {{56, Hex("0B")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "paper_type",          "#0",                  {{58, Hex("0000")}}}, // Auto
    {"T_frmParaSet_Rowan",               "Rowan58",   "paper_type",          "#1",                  {{58, Hex("0101")}}}, // Label
    {"T_frmParaSet_Rowan",               "Rowan58",   "paper_type",          "#3",                  {{58, Hex("0203")}}}, // Black Mark
    {"T_frmParaSet_Rowan",               "Rowan58",   "command_set",         "TSC Protocol",        {{61, Hex("01")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "voltage",             "1.6",                 {{62, Hex("C207")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "voltage",             "3.3",                 {{62, Hex("0010")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "label_min_length",    "62",                  {{64, Hex("F001")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "valley_rate",         "100",                 {{66, Hex("64")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "mark_max_length",     "38",                  {{68, Hex("3001")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "label_max_length",    "400",                 {{70, Hex("800C")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "power_up_position",   "#0",                  {{82, Hex("00")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "heat_adjust",         "-10",                 {{90, Hex("F6FF")}}},
    {"T_frmParaSet_Rowan",               "Rowan58",   "speed",               "2",                   {{92, Hex("02")}}},

    {"T_frmParaSet_Willow",              "Beryl",     "density",             "1",                   {{34, Hex("01")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "code_page",           "PC437(USA:Standard Europe)", {{55, Hex("00")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "paper_type",          "#1",                  {{58, Hex("0002")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "paper_type",          "#2",                  {{58, Hex("0203")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "label_max_length",    "62",                  {{70, Hex("F001")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "print_method",        "#0",                  {{76, Hex("00")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "power_up_position",   "#0",                  {{83, Hex("00")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "dhcp",                "ON",                  {{84, Hex("00")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "mask",                "255.0.0.0",           {{92, Hex("FF000000")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "reprint_after_error", "#0",                  {{100, Hex("00")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "small_label",         "#1",                  {{101, Hex("01")}}},
    {"T_frmParaSet_Willow",              "Beryl",     "anti_stick_time",     "90",                  {{104, Hex("5A")}}},
    {"T_frmParaSet_Willow_Gannet",       "Beryl-SF",  "speed",               "2",                   {{126, Hex("02")}}},
    {"T_frmParaSet_Willow_Gannet",       "Beryl-SF",  "heat_adjust",         "-20",                 {{128, Hex("ECFF")}}},
    {"T_frmParaSet_Willow_Gannet",       "Beryl-SF",  "ip",                  "10.1.2.3",            {{88, Hex("0A010203")}}},
    {"T_frmParaSet_Willow_Gannet",       "Beryl-SF",  "paper_type",          "#2",                  {{58, Hex("0203")}}},
    {"T_frmParaSet_Willow_Yew",          "Beryl-N",   "paper_type",          "#0",                  {{58, Hex("0101")}}},
    {"T_frmParaSet_Willow_Yew",          "Beryl-N",   "label_max_length",    "300",                 {{70, Hex("6009")}}},
    {"T_frmParaSet_Willow_Yew",          "Beryl-N",   "speed",               "2",                   {{126, Hex("02")}}},
    {"T_frmParaSet_Willow_Yew",          "Beryl-N",   "heat_adjust",         "15",                  {{128, Hex("0F00")}}},

    {"T_frmParaSet_Pine",                "Pine",      "print_stop",          "89",                  {{8, Hex("59")}}},
    {"T_frmParaSet_Pine",                "Pine",      "origin_x",            "0",                   {{12, Hex("00")}}},
    {"T_frmParaSet_Pine",                "Pine",      "origin_y",            "40",                  {{14, Hex("28")}}},
    {"T_frmParaSet_Pine",                "Pine",      "baud_rate",           "57600",               {{52, Hex("03")}}},
    {"T_frmParaSet_Pine",                "Pine",      "density",             "2",                   {{57, Hex("02")}}},
    {"T_frmParaSet_Pine",                "Pine",      "code_page",           "PC858(Euro)",         {{58, Hex("13")}}},
    {"T_frmParaSet_Pine",                "Pine",      "buzzer",              "#0",                  {{68, Hex("00")}}},
    {"T_frmParaSet_Pine",                "Pine",      "backlight",           "#0",                  {{69, Hex("00")}}},
    {"T_frmParaSet_Pine",                "Pine",      "reprint_after_error", "#0",                  {{76, Hex("00")}}},
    {"T_frmParaSet_Pine",                "Pine",      "sensor_location",     "#2",                  {{79, Hex("02")}}},
    {"T_frmParaSet_Pine",                "Pine",      "reprint_notice",      "#0",                  {{80, Hex("00")}}},
    {"T_frmParaSet_Pine",                "Pine",      "anti_stick_time",     "120",                 {{82, Hex("78")}}},
    {"T_frmParaSet_Pine_Gannet",         "Pine",      "speed",               "2",                   {{78, Hex("02")}}},
    {"T_frmParaSet_Pine_Gannet",         "Pine",      "sensor_kind",         "#1",                  {{81, Hex("01")}}},
    {"T_frmParaSet_Pine_Gannet",         "Pine",      "heat_adjust",         "-5",                  {{84, Hex("FBFF")}}},

    // Birch reads and writes reprint after error and the reprint notice for every model.
    {"T_frmParaSet_Birch",               "Birch-BT",  "print_stop",          "0",                   {{8, Hex("00")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "origin_x",            "89",                  {{12, Hex("59")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "origin_y",            "1",                   {{14, Hex("01")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "density",             "9",                   {{57, Hex("09")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "code_page",           "ISO-8859-9(Turkish)", {{58, Hex("41")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "detection_mode",      "#2",                  {{60, Hex("02")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "reprint_after_error", "#0",                  {{76, Hex("00")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "speed",               "2",                   {{78, Hex("02")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "reprint_notice",      "#0",                  {{80, Hex("00")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "anti_stick_time",     "1",                   {{82, Hex("01")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "heat_adjust",         "-15",                 {{84, Hex("F1FF")}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "bt_name",             "Till-3",              {{215, QByteArray("Till-3\0\0\0\0\0\0\0\0\0\0", 16)}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "bt_pin",              "2468",                {{231, "2468"}}},
    {"T_frmParaSet_Birch",               "Birch-BT",  "bt_pairing",          "#0",                  {{236, Hex("00")}}},
};
// clang-format on

// The command catalogue of a printer that sets its command set and offers both entries.
const QStringList kCommandSetCodes{"0142030002", "0142031002", "0142031006"};

// Parameterized over kCases; each row runs as its own test on a fresh fixture.
class BlockLayoutsTest : public KvFormFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BlockLayoutsTest, AValueLandsInItsBytesAndNoOtherByteChanges)
{
    const LayoutCase &c = GetParam();
    // Cedar's rows try other models' rules on the Cedar printer's block.
    const QString printerModel = QString::fromLatin1(QByteArray(c.form).endsWith("Cedar") ? "Cedar" : c.model);
    start(printerModel);
    // The write command checked at the end depends on ProtocolType, so it is set from the printer
    // model first.
    ProtocolType = DetectProtocol(printerModel); // as the dispatch leaves it
    // With the catalogue codes present, the command-set field is filled and enabled. Without them
    // it stays empty and refuses a value, as CedarFormTest shows.
    supportedCodes = kCommandSetCodes;
    // The form is made by class name; a name CreateParamForm does not know gives no form and stops
    // the case.
    auto form = CreateParamForm(QString::fromLatin1(c.form), context(QString::fromLatin1(c.model)));
    ASSERT_TRUE(form);

    // The profile's plausible values in the bytes the form's fields own, random bytes elsewhere.
    QByteArray block = printer->block();
    // Marks every byte a shown field owns: offset to offset + width - 1, plus its derivedOffset
    // byte when that is not negative. A field with a negative offset owns nothing.
    std::vector<bool> owned(256, false);
    for (const FieldDesc &desc : form->fields()) {
        for (int i = 0; desc.at.offset >= 0 && i < desc.at.width; ++i)
            owned[size_t(desc.at.offset + i)] = true;
        if (desc.at.derivedOffset >= 0)
            owned[size_t(desc.at.derivedOffset)] = true;
    }
    // The seed comes from the field and model, so each case fills its bytes from its own seed.
    std::mt19937 random(unsigned(qHash(QByteArray(c.field) + c.model)));
    // Only unowned bytes 1 to 253 are randomized. Byte 0 and the two sum bytes are left as the
    // profile has them, while owned bytes keep plausible values the form can read.
    for (int i = 1; i < 254; ++i)
        if (!owned[size_t(i)])
            block[i] = char(random() & 0xFF);
    block = sim::paramblock::withChecksum(block); // the printer's sum, not the one under test
    printer->setBlock(block);

    form->open();
    ASSERT_TRUE(form->read());
    // The refusal text is printed when a value is refused, so a bad row shows why.
    const auto refused = form->setFromUser(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
    ASSERT_FALSE(refused) << refused->toStdString();
    printer->clearReceived();
    form->write();

    QByteArray expected = block;
    // Only the case's bytes are replaced. Every other byte, random ones included, must be sent
    // back unchanged, and the sum is redone by the simulator's own helper. For example, Maple
    // label_max_length 500 mm is 4000 dots = 0x0FA0, expected as A0 0F at 70.
    for (const Bytes &b : c.expected)
        expected.replace(b.offset, b.bytes.size(), b.bytes);
    expected = sim::paramblock::withChecksum(expected);
    // If the chosen value were already stored, the expected block would equal the one read and the
    // case would prove nothing.
    ASSERT_NE(expected, block) << "the chosen value is the stored one";
    const QByteArray command = ParamBlockWriteCommand(ProtocolType);
    // The protocol's write command followed by 256 block bytes, compared as spaced hex so a
    // mismatch shows which byte differs.
    EXPECT_EQ(received(command.size() + 256).toHex(' '), (command + expected).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlockLayoutsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                             // The form name loses its first 13 characters ("T_frmParaSet_"), and
                             // model, field and row index follow. Any non-alphanumeric character
                             // becomes '_', for example "Cedar_Thrush_bt_name_11" or "Myrtle_BT"
                             // from "Myrtle-BT".
                             std::string name = std::string(info.param.form).substr(13) + "_" + info.param.model +
                                                "_" + info.param.field + "_" + std::to_string(info.index);
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(uchar(ch)); }, '_');
                             return name;
                         });

class CedarFormTest : public KvFormFixture {};

TEST_F(CedarFormTest, AFailedReadShowsNothingAndNoBox)
{
    start(QStringLiteral("Cedar"));
    // Unlike the fixture form, Cedar's read returns true on a bad checksum, shows no box, and
    // leaves every value empty.
    printer->setFault(sim::Fault::BadChecksum);
    auto form = CreateParamForm(QStringLiteral("T_frmParaSet_Cedar"), context(QStringLiteral("Cedar")));
    form->open();
    EXPECT_TRUE(form->read());
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(form->displayValue(QStringLiteral("density")), "");
    EXPECT_EQ(form->displayValue(QStringLiteral("anti_stick_time")), "");

    // Writing the zero block would put zeros over every setting Cedar does not show.
    printer->clearReceived();
    // With only the zero block in hand, write() returns false, and no block write command reaches
    // the printer.
    EXPECT_FALSE(form->write());
    EXPECT_FALSE(printer->received().contains("ZZZCW"));
}

TEST_F(CedarFormTest, WithoutTheCatalogueCodeTheCommandSetIsEmptyDisabledAndKept)
{
    start(QStringLiteral("Cedar"));
    // supportedCodes is left without the catalogue codes here.
    auto form = CreateParamForm(QStringLiteral("T_frmParaSet_Cedar"), context(QStringLiteral("Cedar")));
    form->open();
    ASSERT_TRUE(form->read());
    const FieldState &commandSet = form->state(QStringLiteral("command_set"));
    EXPECT_TRUE(commandSet.choice.items.isEmpty());
    EXPECT_FALSE(commandSet.enabled);
    // The command-set field has no items and is disabled, so choosing "#0" is refused and the read
    // value is kept.
    EXPECT_TRUE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("#0")));
    EXPECT_FALSE(form->state(QStringLiteral("bt_name")).visible); // Cedar is not under "BirchWithBT"
    EXPECT_FALSE(form->state(QStringLiteral("lid_position")).visible);
}

// What a failed first read does, per form: close after the box, go on with the zero block
// without one (Cedar), or stay open after the box with the set button off (Birch).
TEST_F(CedarFormTest, EachFormsFailedReadIsItsOwn)
{
    struct Case {
        const char *form;
        const char *model;
        // Whether read() returns true.
        bool goesOn;
        // Whether a "Checksum error" box is shown.
        bool box;
        // What writable() reports afterwards.
        bool writable;
    };
    for (const Case &c : {Case{"T_frmParaSet_Larch", "Larch", false, true, true},
                          Case{"T_frmParaSet_Rowan", "Rowan58", false, true, true},
                          Case{"T_frmParaSet_Cedar", "Cedar", true, false, true},
                          Case{"T_frmParaSet_Birch", "Birch-BT", true, true, false}}) {
        // The trace names the failing form, the messages are cleared per case, and each case ends
        // with Tspl_PortClose before the next model starts.
        SCOPED_TRACE(c.form);
        messages->clear();
        start(QString::fromLatin1(c.model));
        ProtocolType = DetectProtocol(QString::fromLatin1(c.model));
        printer->setFault(sim::Fault::BadChecksum);
        // CreateBlockForm, unlike CreateParamForm, gives a BlockForm, so writable() can be asked.
        auto form = CreateBlockForm(QString::fromLatin1(c.form), context(QString::fromLatin1(c.model)));
        form->open();
        EXPECT_EQ(form->read(), c.goesOn);
        EXPECT_EQ(messages->texts(MessageKind::Error), c.box ? QStringList{"Checksum error"} : QStringList{});
        EXPECT_EQ(form->writable(), c.writable);
        Tspl_PortClose();
    }
}

class BlockReadTest : public KvFormFixture {
protected:
    // The form read from the model's printer with some bytes of its block changed.
    std::unique_ptr<BlockForm> readWith(const char *form, const char *model, std::vector<Bytes> changes,
                                        FormContext (*adjust)(FormContext) = nullptr)
    {
        // Starts the model's printer, changes the given bytes of its profile block and re-sums it
        // with the simulator's helper. It then opens and reads the form, expecting the read to
        // succeed. The optional adjust changes the form's context first, such as its capability
        // lookup.
        start(QString::fromLatin1(model));
        ProtocolType = DetectProtocol(QString::fromLatin1(model));
        QByteArray block = printer->block();
        for (const Bytes &b : changes)
            block.replace(b.offset, b.bytes.size(), b.bytes);
        printer->setBlock(sim::paramblock::withChecksum(block));
        FormContext c = context(QString::fromLatin1(model));
        auto read = CreateBlockForm(QString::fromLatin1(form), adjust ? adjust(c) : c);
        read->open();
        EXPECT_TRUE(read->read());
        return read;
    }
};

TEST_F(BlockReadTest, StoredBytesShowAsTheLayoutSays)
{
    // Junk at offset 9 is ignored, because Cypress keeps its Bluetooth name at 199.
    auto cypress = readWith("T_frmParaSet_Cypress", "Cypress", {{9, "WRONG-PLACE"}});
    EXPECT_EQ(cypress->displayValue("bt_name"), "Cypress-0007"); // from 199, not 9
    Tspl_PortClose();

    // A space ends a stored name; a speed beyond the model's list and a code page the list
    // does not offer select item 0; a voltage reads back with one decimal.
    auto rowan = readWith("T_frmParaSet_Rowan", "Rowan58", {{62, Hex("C207")}, {92, Hex("0B")}, {55, Hex("43")}});
    // Two bytes C2 07 (0x07C2) read back as 1.6 with one decimal.
    EXPECT_EQ(rowan->displayValue("voltage"), "1.6");
    // Speed byte 0x0B is past the model's list, so item 0, "2", is shown.
    EXPECT_EQ(rowan->displayValue("speed"), "2");
    EXPECT_EQ(rowan->displayValue("code_page"), "Default"); // 67 reads "CP790", which the list does not offer
    Tspl_PortClose();

    // The space ends the stored name at "Till", and detection byte 9 is past the list, so index 0
    // is selected.
    auto birch = readWith("T_frmParaSet_Birch", "Birch-BT", {{215, QByteArray("Till 3\0", 7)}, {60, Hex("09")}});
    EXPECT_EQ(birch->displayValue("bt_name"), "Till");
    EXPECT_EQ(birch->state("detection_mode").choice.index, 0); // beyond the list
}

TEST_F(BlockReadTest, OnlyChineseModelsHaveNoLanguageGroupAndPineKeepsItsCodePage)
{
    // On Sumac-E the code-page and international-set fields are hidden, and setting a hidden code
    // page is refused.
    auto sumacE = readWith("T_frmParaSet_Sumac", "Sumac-E", {});
    EXPECT_FALSE(sumacE->state("code_page").visible);
    EXPECT_FALSE(sumacE->state("international_set").visible);
    EXPECT_TRUE(sumacE->setFromUser("code_page", "Default"));
    Tspl_PortClose();

    // Pine listed under OnlyChinese still shows its code page but disables it, so the stored value
    // cannot be changed.
    auto pine = readWith("T_frmParaSet_Pine", "Pine", {}, [](FormContext c) {
        c.capability = [](const QString &key) { return key == QLatin1String("OnlyChinese") ? QStringLiteral(",Pine,") : QString(); };
        return c;
    });
    EXPECT_TRUE(pine->state("code_page").visible);
    EXPECT_FALSE(pine->state("code_page").enabled);
}

TEST_F(BlockReadTest, BirchOffersItsReprintGroupsOnlyWhileItDetectsPaper)
{
    // With detection byte 1 both reprint groups start enabled. Choosing detection "#0" disables
    // them, after which a reprint-notice value is refused.
    auto birch = readWith("T_frmParaSet_Birch", "Birch-BT", {{60, Hex("01")}});
    EXPECT_TRUE(birch->state("reprint_after_error").enabled);
    ASSERT_FALSE(birch->setFromUser("detection_mode", "#0"));
    EXPECT_FALSE(birch->state("reprint_after_error").enabled);
    EXPECT_FALSE(birch->state("reprint_notice").enabled);
    EXPECT_TRUE(birch->setFromUser("reprint_notice", "#0"));
    Tspl_PortClose();

    auto reprintDisabled = readWith("T_frmParaSet_Birch", "Birch", {{60, Hex("01")}}); // under "ReprintDisenable"
    EXPECT_FALSE(reprintDisabled->state("reprint_after_error").enabled);
}

} // namespace
