// The option tables and the combo functions: the lookups the printers' stored codes go
// through, the speed list's rule order, the edit rules and Heron's unit conversion.
#include "caps/Capabilities.h"
#include "params/ComboFunctions.h"
#include "params/FormParaSet_Oak.h"
#include "params/KvLabelForm.h"
#include "params/NumberEdit.h"
#include "params/OptionTables.h"
#include "support/ShippedModelData.h"
#include <gtest/gtest.h>

namespace {

TEST(CodePages, LookupsTakeTheFirstMatchingRow)
{
    // The direction is picked by which argument is empty. A code in the second argument gives its
    // name, and a name in the first gives its code. An unknown name or code gives "0", not
    // "Default".
    EXPECT_EQ(CodePageNameToValue({}, QStringLiteral("0")), "Default");
    // "PC775" maps to 33, yet 33 reads back as "WPC775": several rows share a code, and each
    // direction takes the first row that matches.
    EXPECT_EQ(CodePageNameToValue({}, QStringLiteral("33")), "WPC775");
    EXPECT_EQ(CodePageNameToValue({}, QStringLiteral("67")), "CP790");
    EXPECT_EQ(CodePageNameToValue(QStringLiteral("ABICOMP"), {}), "67");
    EXPECT_EQ(CodePageNameToValue(QStringLiteral("PC775"), {}), "33");
    EXPECT_EQ(CodePageNameToValue(QStringLiteral("nothing"), {}), "0");
    EXPECT_EQ(CodePageNameToValue({}, QStringLiteral("999")), "0");
}

TEST(CodePages, TheBoxOffersFortySixCaptionsEndingWithAbicomp)
{
    Choice box;
    FillCodePageList(box);
    // The box is filled with 46 captions and left at index 0.
    ASSERT_EQ(box.items.size(), 46);
    EXPECT_EQ(box.index, 0);
    EXPECT_EQ(box.items[44], "PC856");
    EXPECT_EQ(box.items[45], "ABICOMP");
    // Code 67 reads "CP790", which is mapped but not offered: the box keeps item 0.
    box.index = 0;
    // "CP790" is not a caption, so selection fails, returns false and leaves the box on "Default".
    EXPECT_FALSE(SelectComboItemByCaption(box, CodePageNameToValue({}, QStringLiteral("67"))));
    EXPECT_EQ(box.text(), "Default");
}

TEST(InternationalSets, PositionIsTheStoredValueInBothSpellings)
{
    const std::pair<const char16_t *, int> cases[] = {
        {u"U.S.A.", 0}, {u"Denmark I", 4}, {u"Denmark Ⅰ", 4}, {u"Spain Ⅱ", 11}, {u"China", 15}, {u"Mars", 0}};
    for (const auto &[name, position] : cases)
        EXPECT_EQ(InternationalCharsetIndex(QString::fromUtf16(name)), position) << QString::fromUtf16(name).toStdString();
}

TEST(BracketCodes, SelectsByTheLowerCasedCodeInsideTheBrackets)
{
    Choice box;
    box.fill(BracketCodeList(BracketList::Tspl));
    SelectComboItemByBracketCode(box, QStringLiteral("8859-15"));
    EXPECT_EQ(box.text(), "Latin9(8859-15)");
    SelectComboItemByBracketCode(box, QStringLiteral("bri"));
    EXPECT_EQ(box.text(), "British(BRI)");
    // A failed match does not leave the earlier choice: the box falls back to index 0, even though
    // "British(BRI)" was selected just before.
    SelectComboItemByBracketCode(box, QStringLiteral("BRI")); // the printer stores lower case
    EXPECT_EQ(box.index, 0);
    // BracketCodeOf takes the contents of the last bracket pair, so the brackets inside the
    // description are skipped.
    EXPECT_EQ(BracketCodeOf(QStringLiteral("Latin 2 (Cyrillic II/Slavic)(852)")), "852");
    EXPECT_EQ(BracketCodeList(BracketList::Second).size(), 22);
    EXPECT_EQ(BracketCodeList(BracketList::Third).size(), 29);
}

TEST(Keywords, MapBothWaysAndLeaveTheBoxAloneForAnEmptyReply)
{
    Choice box;
    box.fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2);
    // A reply that matches a table keyword selects that keyword's item. "Gap" matches nothing
    // because of its case, and the box goes to index 0.
    MapOptionKeyword(box, QStringLiteral("black mark"), 0, 1);
    EXPECT_EQ(box.index, 1);
    MapOptionKeyword(box, QStringLiteral("Gap"), 0, 1); // exact case only
    EXPECT_EQ(box.index, 0);
    box.index = 2;
    // An empty reply leaves the index at 2. The return value depends on the other arguments:
    // "peel" for (1, 6) and empty for (3, 6).
    EXPECT_EQ(MapOptionKeyword(box, {}, 1, 6), "peel");
    EXPECT_EQ(box.index, 2);
    EXPECT_EQ(MapOptionKeyword(box, {}, 3, 6), "");
    EXPECT_EQ(KeywordTable(4).value(1), "calibation");
    EXPECT_TRUE(KeywordTable(8).isEmpty());
}

TEST(OptionLists, NamesAndCaptionsMapBothWays)
{
    // The heat list has 81 entries, includes "130" and excludes "49".
    const QStringList heat = HeatTableOptionList();
    EXPECT_EQ(heat.size(), 81);
    EXPECT_EQ(FindValueByName(QStringLiteral("130"), heat).value_or("-"), "130");
    EXPECT_FALSE(FindValueByName(QStringLiteral("49"), heat));
    EXPECT_EQ(FindNameByValue(QStringLiteral("OFF"), DhcpOptionList()).value_or("-"), "0");
    // The release list has 128 or 256 entries depending on the flag. The three-state list has 2 or
    // 3 entries depending on its argument.
    EXPECT_EQ(ReleasePaperOptionList(false).size(), 128);
    EXPECT_EQ(ReleasePaperOptionList(true).size(), 256);
    EXPECT_EQ(ThreeStateOptionList(3).size(), 2);
    EXPECT_EQ(ThreeStateOptionList(4).size(), 3);
    EXPECT_TRUE(FrameCodePageOptionList(FrameCodePageVariant::GroupOne).contains(u"43=43 : East Europe，Latvian 2 : CP_755"_qs));
    EXPECT_EQ(FrameCodePageOptionList(FrameCodePageVariant::Other).last(), "61=61 : Iran II : Iran II");
    EXPECT_EQ(FrameCodePageOptionList(FrameCodePageVariant::NoModel).last(), "87=87 : 87 : CP_LATVIAN");
    // Empty pieces between repeated separators are dropped, so leading, doubled and trailing
    // colons add nothing.
    EXPECT_EQ(SplitBySeparator(QStringLiteral(":"), QStringLiteral("::a:b::c")), QStringList({"a", "b", "c"}));
}

TEST(SpeedList, FirstMatchingGroupDecidesThenTheFourCap)
{
    ShippedModelData data;
    const auto capability = [](const QString &key) { return ReadCapability(key); };
    const std::pair<const char *, int> cases[] = {
        {"Rowan58", 3},  // IPS3
        {"Cedar", 4},    // IPS4
        {"Redbud", 4},   // the single further model
        {"Alder", 5},    // IPS5
        {"Oak100", 6},   // IPS6
        {"Beech-S", 6},  // built-in list of 25
        {"Oak200", 7},   // IPS7
        {"Heron", 8},    // IPS8
        {"Egret", 9},    // IPS9
        {"Osprey", 10},  // IPS10
        {"Jacaranda", 3}, // in no group
        {"ak100", 6},    // tail test: the end of a listed name matches
        {"Acacia-BT", 4}, // the speed-4 cap
        {"Holly-PW", 4},  // the named capped model
    };
    // Each speed list runs from "2" up to the model's highest speed, so it has highest − 1 items.
    // Rowan58, for example, gets "2" and "3" and nothing more.
    for (const auto &[model, highest] : cases) {
        Choice box;
        FillSpeedList(box, QString::fromLatin1(model), capability);
        EXPECT_EQ(box.items.size(), highest - 1) << model;
        EXPECT_EQ(box.items.first(), "2") << model;
        EXPECT_EQ(box.items.last(), QString::number(highest)) << model;
        EXPECT_EQ(box.index, 0);
    }
}

TEST(NumberEdits, AcceptKeysByRuleAndClampOnLeaving)
{
    EXPECT_TRUE(EditAcceptsKey(CharRule::Digits, QChar(u'7')));
    // Digit edits also accept codes 8 and 127, so editing keys pass alongside the digits.
    EXPECT_TRUE(EditAcceptsKey(CharRule::Digits, QChar(8)));
    EXPECT_TRUE(EditAcceptsKey(CharRule::Digits, QChar(127)));
    EXPECT_FALSE(EditAcceptsKey(CharRule::Digits, QChar(u'-')));
    EXPECT_TRUE(EditAcceptsKey(CharRule::SignedDigits, QChar(u'-')));
    EXPECT_FALSE(EditAcceptsKey(CharRule::Printable, QChar(u' ')));
    EXPECT_TRUE(EditAcceptsKey(CharRule::Printable, QChar(u'~')));
    EXPECT_FALSE(TextFitsRule(CharRule::Printable, QStringLiteral("two words")));

    // On leaving, out-of-range text is clamped and empty text becomes "0" here. A lone "-" is kept
    // as typed. A 23-digit number that overflows any int still clamps to the maximum, 500.
    const std::tuple<const char *, int, int, const char *> cases[] = {
        {"", 0, 255, "0"},      {"300", 0, 255, "255"}, {"-5", 0, 255, "0"},  {"130", -120, 120, "120"},
        {"-130", -120, 120, "-120"}, {"-", -90, 90, "-"}, {"42", 0, 255, "42"},
        {"99999999999999999999999", 0, 500, "500"},
    };
    for (const auto &[text, min, max, left] : cases)
        EXPECT_EQ(ClampOnLeave(QString::fromLatin1(text), min, max), left) << text;
}

TEST(HeronUnits, DotsAndMillimetresByResolution)
{
    // At 203 dpi the factor is 8 dots per mm: 104 mm × 8 = 832. An empty resolution gives the same
    // result. At 300 dpi it is 11.8 per mm (104 → 1227, -15 → -177), and 600 dpi doubles this to
    // 2454.
    EXPECT_EQ(OakForm::MmToDots(QStringLiteral("203"), 104), 832);
    EXPECT_EQ(OakForm::MmToDots(QStringLiteral(""), 104), 832);
    EXPECT_EQ(OakForm::MmToDots(QStringLiteral("300"), 104), 1227);
    EXPECT_EQ(OakForm::MmToDots(QStringLiteral("600"), 104), 2454);
    EXPECT_EQ(OakForm::DotsToMm(QStringLiteral("300"), 1227), 104);
    EXPECT_EQ(OakForm::DotsToMm(QStringLiteral("203"), 839), 104); // truncated
    EXPECT_EQ(OakForm::DotsToMm(QStringLiteral("300"), 59), 5);    // 5.0
    EXPECT_EQ(OakForm::MmToDots(QStringLiteral("300"), -15), -177);
}

TEST(DplTearOff, ControlCharacterSignAndLineEnd)
{
    // "standard" control codes start the command with byte 0x02, and every other value checked
    // starts it with "~". The sign is always written, as "+0" for zero, and the line ends with CR
    // LF.
    EXPECT_EQ(OakForm::DplTearOffCommand(QStringLiteral("standard"), -30), QByteArray("\x02KcPJ-30\r\n"));
    EXPECT_EQ(OakForm::DplTearOffCommand(QStringLiteral("standard"), 30), QByteArray("\x02KcPJ+30\r\n"));
    EXPECT_EQ(OakForm::DplTearOffCommand(QStringLiteral("alternate"), 0), QByteArray("~KcPJ+0\r\n"));
    EXPECT_EQ(OakForm::DplTearOffCommand(QStringLiteral("alternate-2"), -240), QByteArray("~KcPJ-240\r\n"));
}

} // namespace
