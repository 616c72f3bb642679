// The block forms' layouts against a virtual printer: for each form and each field it shows,
// a value set as a user would lands in exactly the expected bytes of the block the printer
// receives, and every other byte of a block filled at random comes back as it was read.
#include "params/BlockForm.h"
#include "params/KvFormFixture.h"
#include "params/ParamForms.h"
#include "lib/ParamBlock.h"
#include <algorithm>
#include <cctype>
#include <random>

namespace {

struct Bytes {
    int offset;
    QByteArray bytes;
};

struct LayoutCase {
    const char *form;
    const char *model; // whose rules the form follows (its group memberships)
    const char *field;
    const char *value;
    std::vector<Bytes> expected;
};

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// clang-format off
const LayoutCase kCases[] = {
    {"T_frmParaSet_Cedar", "Cedar",    "density",             "12",                  {{34, Hex("0C")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "speed",               "4",                   {{132, Hex("04")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "heat_adjust",         "-15",                 {{130, Hex("F1FF")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "heat_adjust",         "25",                  {{130, Hex("1900")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "paper_type",          "#2",                  {{58, Hex("02")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "command_set",         "ZPL (label)",         {{61, Hex("01")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "code_page",           "PC850(Multilingual)", {{55, Hex("02")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "power_up_position",   "#0",                  {{83, Hex("00")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "reprint_after_error", "#0",                  {{100, Hex("00")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "reprint_notice",      "#1",                  {{113, Hex("01")}}},
    {"T_frmParaSet_Cedar", "Cedar",    "anti_stick_time",     "200",                 {{114, Hex("C8")}}},
    {"T_frmParaSet_Cedar", "Thrush",   "bt_name",             "Counter-12",          {{9, QByteArray("Counter-12\0\0\0\0\0\0", 16)}}},
    {"T_frmParaSet_Cedar", "Thrush",   "bt_pin",              "4321",                {{25, "4321"}}},
    {"T_frmParaSet_Cedar", "Thrush",   "bt_pairing",          "#0",                  {{31, Hex("00")}}},
    {"T_frmParaSet_Cedar", "Cedar300", "lid_position",        "#0",                  {{133, Hex("01")}}}, // inverted
    {"T_frmParaSet_Cedar", "Cedar300", "command_set",         "#2",                  {{61, Hex("02")}}},
};
// clang-format on

// The command catalogue of a printer that sets its command set and offers both entries.
const QStringList kCommandSetCodes{"0142030002", "0142031002", "0142031006"};

class BlockLayoutsTest : public KvFormFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BlockLayoutsTest, AValueLandsInItsBytesAndNoOtherByteChanges)
{
    const LayoutCase &c = GetParam();
    start(QStringLiteral("Cedar"));
    supportedCodes = kCommandSetCodes;
    auto form = CreateParamForm(QString::fromLatin1(c.form), context(QString::fromLatin1(c.model)));
    ASSERT_TRUE(form);

    // The profile's plausible values in the bytes the form's fields own, random bytes elsewhere.
    QByteArray block = printer->block();
    std::vector<bool> owned(256, false);
    for (const FieldDesc &desc : form->fields())
        for (int i = 0; desc.at.offset >= 0 && i < desc.at.width; ++i)
            owned[size_t(desc.at.offset + i)] = true;
    std::mt19937 random(unsigned(qHash(QByteArray(c.field) + c.model)));
    for (int i = 1; i < 254; ++i)
        if (!owned[size_t(i)])
            block[i] = char(random() & 0xFF);
    block = sim::paramblock::withChecksum(block); // the printer's sum, not the one under test
    printer->setBlock(block);

    form->open();
    ASSERT_TRUE(form->read());
    const auto refused = form->setFromUser(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
    ASSERT_FALSE(refused) << refused->toStdString();
    printer->clearReceived();
    form->write();

    QByteArray expected = block;
    for (const Bytes &b : c.expected)
        expected.replace(b.offset, b.bytes.size(), b.bytes);
    expected = sim::paramblock::withChecksum(expected);
    ASSERT_NE(expected, block) << "the chosen value is the stored one";
    EXPECT_EQ(received(6 + 256).toHex(' '), (QByteArray("ZZZCW ") + expected).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlockLayoutsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                             std::string name = std::string(info.param.form).substr(13) + "_" + info.param.model +
                                                "_" + info.param.field + "_" + std::to_string(info.index);
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(uchar(ch)); }, '_');
                             return name;
                         });

class CedarFormTest : public KvFormFixture {};

TEST_F(CedarFormTest, AFailedReadShowsTheZeroBlockAndNoBox)
{
    start(QStringLiteral("Cedar"));
    printer->setFault(sim::Fault::BadChecksum);
    auto form = CreateParamForm(QStringLiteral("T_frmParaSet_Cedar"), context(QStringLiteral("Cedar")));
    form->open();
    EXPECT_TRUE(form->read());
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(form->displayValue(QStringLiteral("density")), "0");
    EXPECT_EQ(form->displayValue(QStringLiteral("anti_stick_time")), "0");

    // Writing the zero block would put zeros over every setting Cedar does not show.
    printer->clearReceived();
    form->write();
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"The settings could not be written."});
    EXPECT_FALSE(printer->received().contains("ZZZCW"));
}

TEST_F(CedarFormTest, WithoutTheCatalogueCodeTheCommandSetIsEmptyDisabledAndKept)
{
    start(QStringLiteral("Cedar"));
    auto form = CreateParamForm(QStringLiteral("T_frmParaSet_Cedar"), context(QStringLiteral("Cedar")));
    form->open();
    ASSERT_TRUE(form->read());
    const FieldState &commandSet = form->state(QStringLiteral("command_set"));
    EXPECT_TRUE(commandSet.choice.items.isEmpty());
    EXPECT_FALSE(commandSet.enabled);
    EXPECT_TRUE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("#0")));
    EXPECT_FALSE(form->state(QStringLiteral("bt_name")).visible); // Cedar is not under "BirchWithBT"
    EXPECT_FALSE(form->state(QStringLiteral("lid_position")).visible);
}

} // namespace
