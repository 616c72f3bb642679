// The block-form life cycle against a virtual printer: a small layout with one field of each
// block encoding is split from the printer's block and replaced into it, and the block the
// printer receives is checked byte for byte; failed reads and writes give their boxes.
#include "params/BlockChecksum.h"
#include "params/BlockForm.h"
#include "params/KvFormFixture.h"

namespace {

// A field description whose object name is its name. The field occupies width bytes of the block
// starting at offset.
FieldDesc Field(const char *name, FieldKind kind, Encoding encoding, int offset, int width)
{
    FieldDesc desc;
    desc.name = QString::fromLatin1(name);
    desc.objectName = desc.name;
    desc.kind = kind;
    desc.encoding = encoding;
    desc.at.offset = offset;
    desc.at.width = width;
    return desc;
}

// One field per block encoding: padded text, item index, millimetres times 8, a signed two-byte
// value, an item offset and an inverted flag.
std::vector<FieldDesc> Layout()
{
    FieldDesc name = Field("bt_name", FieldKind::Edit, Encoding::PaddedText, 9, 16);
    name.chars = CharRule::Printable;
    name.maxLength = 16;
    FieldDesc density = Field("density", FieldKind::Combo, Encoding::ItemIndex, 34, 1);
    for (int i = 0; i <= 15; ++i)
        density.items << QString::number(i);
    FieldDesc paper = Field("paper_type", FieldKind::Combo, Encoding::ItemIndex, 58, 1);
    paper.items = {"Gap", "Continuous", "Black mark"};
    // Millimetres are stored as dots, 8 per mm, in two bytes with the low byte first.
    FieldDesc length = Field("label_max_length", FieldKind::Edit, Encoding::MmTimes8, 70, 2);
    length.min = 0;
    length.max = 500;
    length.chars = CharRule::Digits;
    // Heat items run from -50 to 50 in steps of 5 and are stored as the signed value itself in two
    // bytes.
    FieldDesc heat = Field("heat_adjust", FieldKind::Combo, Encoding::SignedPair, 130, 2);
    for (int v = -50; v <= 50; v += 5)
        heat.items << QString::number(v);
    FieldDesc speed = Field("speed", FieldKind::Combo, Encoding::ItemOffset, 132, 1);
    speed.items = {"2", "3", "4", "5", "6"};
    // The stored byte is the item index plus 2, so item 0 ("2") is stored as 2 and stored 5
    // selects item 3 ("5").
    speed.indexOffset = 2;
    // Inverse flag: item 0 ("Disabled") is stored as 1 and item 1 ("Enabled") as 0.
    FieldDesc lid = Field("lid_position", FieldKind::Radio, Encoding::InverseFlag, 133, 1);
    lid.items = {"Disabled", "Enabled"};
    return {name, density, paper, length, heat, speed, lid};
}

class FixtureBlockForm : public BlockForm {
public:
    // Takes the test layout and the chosen read-failure behaviour, so one class serves both the
    // Close and the GoOn tests.
    FixtureBlockForm(FormContext context, ReadFailure onReadFailure)
        : BlockForm(std::move(context), Layout(), onReadFailure)
    {
    }
    QString className() const override { return QStringLiteral("T_frmParaSet_Fixture"); }
    void prepare() override {} // the fixture's speed list is its own, not the model's
};

// A block as the printer stores it: marker, every other byte varied, the fields' bytes set.
QByteArray PrinterBlock()
{
    // Bytes 1 to 253 get varied values, so a write that touched a byte outside the fields would be
    // seen. Byte 0 carries the marker and 254 to 255 carry the sum.
    QByteArray block(256, '\0');
    for (int i = 1; i < 254; ++i)
        block[i] = char(i * 7 + 3);
    block[0] = 0x78;
    block.replace(9, 16, QByteArray("Shop-2 1\0\0\0\0\0\0\0\0", 16)); // stops at the space
    block[34] = 9;                                                   // density 9
    // 7 is past the three paper items, so it must show as item 0, "Gap".
    block[58] = 7;                                                   // no such paper type
    block[70] = char(0x20), block[71] = char(0x03);                  // 800 dots = 100 mm
    block[130] = char(0xF6), block[131] = char(0xFF);                // -10
    block[132] = 5;                                                  // speed 5
    block[133] = 0;                                                  // enabled
    return WithBlockChecksum(block);
}

class BlockFormTest : public KvFormFixture {
protected:
    void startCedar(const QByteArray &block)
    {
        start(QStringLiteral("Cedar"));
        printer->setBlock(block);
    }
    // open() runs before read() in every test, in the order the tests below keep.
    std::unique_ptr<FixtureBlockForm> openForm(BlockForm::ReadFailure onReadFailure = BlockForm::ReadFailure::Close)
    {
        auto form = std::make_unique<FixtureBlockForm>(context(QStringLiteral("Cedar")), onReadFailure);
        form->open();
        return form;
    }
};

TEST_F(BlockFormTest, FieldsAreSplitFromTheBlockAndOnlyTheirBytesAreReplaced)
{
    startCedar(PrinterBlock());
    auto form = openForm();
    ASSERT_TRUE(form->read());
    // The name stops at its space, and the unknown paper type falls to "Gap".
    const std::pair<const char *, const char *> shown[] = {
        {"bt_name", "Shop-2"}, {"density", "9"},     {"paper_type", "Gap"}, {"label_max_length", "100"},
        {"heat_adjust", "-10"}, {"speed", "5"},      {"lid_position", "Enabled"}};
    for (const auto &[name, value] : shown)
        EXPECT_EQ(form->displayValue(QString::fromLatin1(name)), value) << name;

    // "black mark" matches its item despite case. 40 mm becomes 320 dots = 0x0140, sent as 40 01.
    // Speed "2" is item 0, stored as 0 + 2, and "Disabled" is stored inverted as 1.
    const std::pair<const char *, const char *> edits[] = {
        {"bt_name", "Counter"}, {"density", "12"}, {"paper_type", "black mark"}, {"label_max_length", "40"},
        {"heat_adjust", "15"}, {"speed", "2"}, {"lid_position", "Disabled"}};
    for (const auto &[name, value] : edits)
        ASSERT_FALSE(form->setFromUser(QString::fromLatin1(name), QString::fromLatin1(value))) << name;
    printer->clearReceived();
    EXPECT_TRUE(form->write());

    // Built from the same printer block, so every byte outside the fields must come back exactly
    // as read, and only the checksum is recomputed.
    QByteArray expected = PrinterBlock();
    expected.replace(9, 16, QByteArray("Counter\0\0\0\0\0\0\0\0\0", 16));
    expected[34] = 12;
    expected[58] = 2;
    expected[70] = char(0x40), expected[71] = 0x01; // 320 dots
    expected[130] = 15, expected[131] = 0;
    expected[132] = 2;
    expected[133] = 1;
    expected = WithBlockChecksum(expected);
    // The write is the six bytes "ZZZCW " followed by the whole 256-byte block.
    EXPECT_EQ(received(6 + 256), QByteArray("ZZZCW ") + expected);
    // The printer stored the block as sent.
    EXPECT_EQ(printer->block(), expected);
    EXPECT_TRUE(messages->texts().isEmpty()) << "the window says the result";
}

TEST_F(BlockFormTest, AFailedReadIsShownAndStopsTheFormOrLeavesTheZeroBlock)
{
    startCedar(PrinterBlock());
    // The printer's block fails its checksum. The Close form's read returns false after one
    // "Checksum error" box.
    printer->setFault(sim::Fault::BadChecksum);
    auto closing = openForm(BlockForm::ReadFailure::Close);
    EXPECT_FALSE(closing->read());
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Checksum error"});

    messages->clear();
    // With GoOn the read returns true with no box, and the form keeps a zero block.
    auto goingOn = openForm(BlockForm::ReadFailure::GoOn);
    EXPECT_TRUE(goingOn->read());
    EXPECT_TRUE(messages->texts().isEmpty());
    // The zero block is nobody's settings: every value is unknown, none shown.
    for (const char *name : {"density", "lid_position", "bt_name"}) {
        EXPECT_EQ(goingOn->displayValue(QString::fromLatin1(name)), "") << name;
        EXPECT_TRUE(goingOn->notReadFields().contains(QString::fromLatin1(name))) << name;
    }
}

TEST_F(BlockFormTest, AWriteThePrinterNeverGetsIsReportedAsAFailure)
{
    startCedar(PrinterBlock());
    auto form = openForm();
    ASSERT_TRUE(form->read());
    // With the printer stopped, the block never arrives. write() returns false, and no success
    // message is shown.
    printer->stop();
    EXPECT_FALSE(form->write());
    EXPECT_TRUE(messages->texts(MessageKind::Info).isEmpty());
}

} // namespace
