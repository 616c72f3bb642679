// The command console's page rules without a printer: the bytes a page sends, the conversion
// between text and hexadecimal, the key filter and the limits of its fields.
#include "service/ConsoleBytes.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

const ConsoleDpl NoDpl{};
// With DPL on, each control set maps placeholders such as <STX> to its own byte; NoDpl is
// value-initialised and leaves them unrecognised.
const ConsoleDpl DplStandard{true, DplControlSet::Standard};
const ConsoleDpl DplAlternate{true, DplControlSet::Alternate};

TEST(ConsoleBytes, HexPagesSendTheBytesTheyName)
{
    struct Case {
        QByteArray page;
        ConsoleDpl dpl;
        QByteArray bytes;
    };
    // Pieces are split on spaces, commas and line breaks, may carry a 0x prefix, and each gives
    // one byte. For example, "1234" reads as 0x1234 and keeps 0x34. In the Alternate set, <STX>
    // becomes '~' and <Count By> becomes '@'.
    const Case cases[] = {
        {"0x1B,0x40", NoDpl, "\x1B\x40"},
        {"1b 40", NoDpl, "\x1B\x40"},
        {"1234", NoDpl, "\x34"},             // the low 8 bits of the piece
        {"1B  40", NoDpl, "\x1B\x40"},       // the empty piece is dropped
        {"1B\r\n40,41", NoDpl, "\x1B\x40\x41"},
        {"1B 4", NoDpl, "\x1B\x04"},         // an odd digit is a piece of its own
        {"  ", NoDpl, ""},
        {"<STX> 41 <CR>", DplStandard, "\x02\x41\x0D"},
        {"<STX> 41 <Count By>", DplAlternate, "~A@"},
    };
    for (const Case &c : cases) {
        const ConsoleBytes result = HexPageBytes(c.page, c.dpl);
        EXPECT_TRUE(result.ok()) << c.page.constData();
        EXPECT_EQ(result.bytes, c.bytes) << c.page.constData();
    }
}

// A piece that is not hexadecimal sends nothing at all, not the bytes before it.
TEST(ConsoleBytes, ABadHexPieceSendsNothing)
{
    struct Case {
        QByteArray page;
        ConsoleDpl dpl;
        QByteArray error;
    };
    // The number after the error text is the zero-based index of the first bad piece, and the
    // piece itself follows the bar; "0x" alone gives no error text yet still no bytes.
    const Case cases[] = {
        {"1B zz 40", NoDpl, "Command Error!1|zz"},
        {"1B 40 \xE9\x01junk", NoDpl, "Command Error!2|\xE9\x01junk"},
        {"<STX> 41", NoDpl, "Command Error!0|<STX>"}, // placeholders only for the DPL printer
        {"0x", NoDpl, ""},
    };
    for (const Case &c : cases) {
        const ConsoleBytes result = HexPageBytes(c.page, c.dpl);
        EXPECT_EQ(result.error.toLatin1(), c.error) << c.page.constData();
        EXPECT_TRUE(result.bytes.isEmpty()) << c.page.constData();
    }
}

TEST(ConsoleBytes, TextPagesReplacePlaceholdersOnlyInDplMode)
{
    // Without DPL the text goes out byte for byte, placeholders included; with DPL each
    // placeholder becomes its set's byte and the rest stays as typed.
    EXPECT_EQ(TextPageBytes("<STX>L\r\n", NoDpl).bytes, "<STX>L\r\n");
    EXPECT_EQ(TextPageBytes("<STX>L<CR>", DplStandard).bytes, "\x02L\r");
    EXPECT_EQ(TextPageBytes("<SOH>D<STX>", DplAlternate).bytes, "^D~");
    EXPECT_EQ(TextPageBytes("<ESC><Count By>", ConsoleDpl{true, DplControlSet::Alternate2}).bytes, "\x1B@");
}

TEST(ConsoleBytes, PagesConvertBetweenTextAndHex)
{
    // PageToHex writes two uppercase digits and a space for each byte.
    EXPECT_EQ(PageToHex("AB\r\n", NoDpl), "41 42 0D 0A ");
    EXPECT_EQ(PageToText("41 42 0D 0A ", NoDpl), "AB\r\n"); // the closing space adds no character
    // Here two spaces leave an empty piece that becomes a zero byte, whereas HexPageBytes drops an
    // empty piece.
    EXPECT_EQ(PageToText("41  42", NoDpl), QByteArray("A\0B", 3));
    // The round trip keeps the extreme bytes 0x00 and 0xFF.
    EXPECT_EQ(PageToText(PageToHex(QByteArray("\x00\xFF", 2), NoDpl), NoDpl), QByteArray("\x00\xFF", 2));
    // For the DPL printer, conversion is off in both directions and gives an empty result.
    EXPECT_TRUE(PageToHex("<STX>", DplStandard).isEmpty());
    EXPECT_TRUE(PageToText("02 ", DplStandard).isEmpty());
}

TEST(ConsoleBytes, InsertButtonsGiveHexOrThePlaceholder)
{
    // Entry 1 of the placeholder table is <STX>, as the non-hex result below shows.
    const DplPlaceholder &stx = DplPlaceholders()[1];
    // In hex mode, an insert button gives the set's byte as two digits and a space; otherwise it
    // gives the placeholder's name.
    EXPECT_EQ(PlaceholderInsertText(stx, DplControlSet::Standard, true), "02 ");
    EXPECT_EQ(PlaceholderInsertText(stx, DplControlSet::Alternate, true), "7E ");
    EXPECT_EQ(PlaceholderInsertText(stx, DplControlSet::Alternate, false), "<STX>");
    EXPECT_EQ(PlaceholderInsertText(DplPlaceholders()[2], DplControlSet::Alternate2, true), "7C ");
}

TEST(ConsoleBytes, FieldsKeepTheirLimits)
{
    struct Case {
        QString field;
        int interval, length;
    };
    // The interval is raised to at least 100 and has no upper cap (1000 passes). The receive
    // length stays within 1..256. Empty, zero and negative text fall to both lower bounds.
    const Case cases[] = {
        {"300", 300, 256}, {"0", 100, 1}, {"", 100, 1}, {"50", 100, 50}, {"5", 100, 5},
        {"999", 999, 256}, {"-3", 100, 1}, {"1000", 1000, 256}, {"256", 256, 256},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClampInterval(c.field), c.interval) << c.field.toStdString();
        EXPECT_EQ(ClampReceiveLength(c.field), c.length) << c.field.toStdString();
    }
}

TEST(ConsoleBytes, KeyFilters)
{
    // The hex page takes hex digits of either case and the space, but not a comma, even though
    // HexPageBytes splits pasted text on commas.
    for (const char *typed : {"0", "9", "a", "F", " "})
        EXPECT_TRUE(HexPageAcceptsKey(0, QString::fromLatin1(typed))) << typed;
    for (const char *typed : {"g", "x", ",", "\t"})
        EXPECT_FALSE(HexPageAcceptsKey(0, QString::fromLatin1(typed))) << typed;
    // Editing keys pass by their key code, whatever their text.
    EXPECT_TRUE(HexPageAcceptsKey(Qt::Key_Backspace, QStringLiteral("\b")));
    EXPECT_TRUE(HexPageAcceptsKey(Qt::Key_Return, QStringLiteral("\r")));
    EXPECT_TRUE(NumberFieldAcceptsKey(0, QStringLiteral("7")));
    EXPECT_TRUE(NumberFieldAcceptsKey(Qt::Key_Delete, QString()));
    for (const char *typed : {"a", " ", "-", "."})
        EXPECT_FALSE(NumberFieldAcceptsKey(0, QString::fromLatin1(typed))) << typed;
    EXPECT_FALSE(NumberFieldAcceptsKey(0, QStringLiteral("٣"))); // a digit, but not one the field can read
}

TEST(DplControlCodes, SwitchCommandStartsWithTheCurrentSetsStx)
{
    // The command begins with the STX byte of the set in use, so '~' leads when switching from
    // Alternate; KcCC and a letter naming the target set follow.
    EXPECT_EQ(DplControlSetSwitchCommand(DplControlSet::Standard, DplControlSet::Alternate), "\x02KcCC1");
    EXPECT_EQ(DplControlSetSwitchCommand(DplControlSet::Alternate, DplControlSet::Standard), "~KcCCS");
    EXPECT_EQ(DplControlSetSwitchCommand(DplControlSet::Alternate2, DplControlSet::Alternate2), "~KcCC2");
    // Only the lowercase hyphenated word is recognised; "Standard" and empty text give no set.
    EXPECT_EQ(DplControlSetFromWord(QStringLiteral("alternate-2")), DplControlSet::Alternate2);
    EXPECT_FALSE(DplControlSetFromWord(QStringLiteral("Standard")).has_value());
    EXPECT_FALSE(DplControlSetFromWord(QString()).has_value());
}

} // namespace
