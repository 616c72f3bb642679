// The Hazel form against virtual printers: the frames of its read and write with a zone per
// row, the two stop-position encodings both ways, the optional rows by catalogue code and the
// cutter model, the learning-length check, and the restart that ends every set.
#include "lang/LangText.h"
#include "params/FormParaSet_Hazel.h"
#include "params/KvFormFixture.h"
#include "protocol/KeyFrames.h"

namespace {

// Builds the exact read frame the form should send for one row, so expected traffic can be
// compared byte for byte.
QByteArray Get(int zone, int id, int length)
{
    return BuildGetKeyFrame(static_cast<uint8_t>(zone), static_cast<uint16_t>(id), length);
}

QByteArray Set(int zone, int id, const QByteArray &value)
{
    return BuildSetKeyFrame(static_cast<uint8_t>(zone), static_cast<uint16_t>(id), value);
}

// Encodes a two-byte row value the same way the form does, for use in Set frames and in seeding
// the virtual printer.
QByteArray Word(int value)
{
    return KeyValueWord(static_cast<uint16_t>(value));
}

using HazelFormTest = KvFormFixture;

TEST_F(HazelFormTest, TheCutterModelReadsAndWritesEveryRowInItsZone)
{
    // NormalMode is shared state for every later test, so it is saved here and put back at the
    // end.
    const int saved = NormalMode;
    NormalMode = 0; // the factory zone shows which rows follow it
    start(QStringLiteral("Hazel-C"));
    auto form = openForm<HazelForm>(QStringLiteral("Hazel-C"));
    ASSERT_TRUE(form->read());
    // The expected read mixes zones: most rows come from zone 1, but 0xEC and 0xCE are read from
    // zone 0, and 0xD0 and 0xEE are two-byte rows.
    const QByteArray read = Get(1, 0xCB, 1) + Get(1, 0xCA, 1) + Get(1, 0x6C, 1) + Get(1, 0x194, 1) + Get(1, 0x19E, 1) +
                            Get(1, 0xD0, 2) + Get(0, 0xEC, 1) + Get(1, 0xD5, 1) + Get(0, 0xCE, 1) + Get(1, 0xEE, 2);
    EXPECT_EQ(received(read.size()), read);
    EXPECT_EQ(form->displayValue(QStringLiteral("speed")), "7");
    EXPECT_EQ(form->displayValue(QStringLiteral("baud_rate")), "9600");
    EXPECT_EQ(form->displayValue(QStringLiteral("print_stop")), "-5");
    EXPECT_EQ(form->displayValue(QStringLiteral("learn_length")), "30");
    EXPECT_FALSE(form->settable(QStringLiteral("release_paper")));

    // setFromUser returns false when the value is accepted, so ASSERT_FALSE means 40 was taken.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("learn_length"), QStringLiteral("40")));
    printer->clearReceived();
    EXPECT_TRUE(form->write());
    // The write does not mirror the read: 0xD5 and 0xEE, read from zone 1, are written to zone 0,
    // and 0xCE is sent before 0xD5. The stop position -5 goes out as 0xFFFB, the new learning
    // length as Word(40), and the reset line closes the set.
    const QByteArray written = Set(1, 0xCB, "\x08") + Set(1, 0xCA, "\x07") + Set(1, 0x6C, "\x01") +
                               Set(1, 0x194, "\x02") + Set(1, 0x19E, "\x01") + Set(1, 0xD0, Word(0xFFFB)) +
                               Set(0, 0xEC, "\x01") + Set(0, 0xCE, QByteArray(1, '\0')) + Set(0, 0xD5, "\x01") +
                               Set(0, 0xEE, Word(40)) + DoLine("reset_printer");
    EXPECT_EQ(receivedThrough(DoLine("reset_printer")), written);
    EXPECT_TRUE(messages->texts().isEmpty()) << "the window says the result";
    NormalMode = saved;
}

TEST_F(HazelFormTest, StopPositionEncodingsBothWays)
{
    struct Case {
        const char *model;
        int stored;
        const char *shown;
        const char *typed;
        int sent;
    };
    // Hazel-L stores a negative stop as 65535 minus its size, so -5 is 65530 and -1 is 65534.
    // Hazel uses 65536 minus its size, so -5 is 0xFFFB. Positive values such as 42 and 99 pass
    // through unchanged on both.
    for (const Case &c : {Case{"Hazel-L", 65530, "-5", "-5", 65530}, Case{"Hazel-L", 42, "42", "-1", 65534},
                          Case{"Hazel", 0xFFFB, "-5", "-5", 0xFFFB}, Case{"Hazel", 42, "42", "99", 99}}) {
        start(QString::fromLatin1(c.model));
        printer->setKey(1, 0xD0, Word(c.stored));
        auto form = openForm<HazelForm>(QString::fromLatin1(c.model));
        ASSERT_TRUE(form->read());
        EXPECT_EQ(form->displayValue(QStringLiteral("print_stop")), c.shown) << c.model << " " << c.stored;
        ASSERT_FALSE(form->setFromUser(QStringLiteral("print_stop"), QString::fromLatin1(c.typed)));
        printer->clearReceived();
        form->write();
        EXPECT_TRUE(receivedThrough(DoLine("reset_printer")).contains(Set(1, 0xD0, Word(c.sent)))) << c.model << c.typed;
        // Each case starts a printer for its own model, so the port is closed before the next one.
        Tspl_PortClose();
    }
}

TEST_F(HazelFormTest, RowsTheCatalogueDoesNotOfferAreNeitherReadNorWritten)
{
    start(QStringLiteral("Hazel"));
    auto form = openForm<HazelForm>(QStringLiteral("Hazel"));
    ASSERT_TRUE(form->read());
    // On plain Hazel with no catalogue codes, only the six fixed rows are read.
    const QByteArray read = Get(1, 0xCB, 1) + Get(1, 0xCA, 1) + Get(1, 0x6C, 1) + Get(1, 0x194, 1) + Get(1, 0x19E, 1) +
                            Get(1, 0xD0, 2);
    EXPECT_EQ(received(read.size()), read);
    for (const char *name : {"reprint_after_error", "paper_type", "cutter", "release_paper", "learn_length"}) {
        EXPECT_FALSE(form->state(QString::fromLatin1(name)).enabled) << name;
        // A true result means the value was refused, which holds for every disabled row.
        EXPECT_TRUE(form->setFromUser(QString::fromLatin1(name), QStringLiteral("#0"))) << name;
    }
    EXPECT_EQ(form->state(QStringLiteral("cutter")).choice.index, -1);
    // Refusing a disabled row leaves no refusal text behind.
    EXPECT_EQ(form->refusalText(), QString());

    // With these two codes, learn_length and reprint_after_error become settable. The cutter stays
    // off, since on plain Hazel it depends on the model rather than the codes.
    supportedCodes << QStringLiteral("0140000001") << QStringLiteral("0125000001");
    auto coded = openForm<HazelForm>(QStringLiteral("Hazel"));
    EXPECT_TRUE(coded->settable(QStringLiteral("learn_length")));
    EXPECT_TRUE(coded->settable(QStringLiteral("reprint_after_error")));
    EXPECT_FALSE(coded->settable(QStringLiteral("cutter")));
}

TEST_F(HazelFormTest, ALearningLengthOutsideItsRangeIsRefusedAndNothingIsSent)
{
    start(QStringLiteral("Hazel-C"));
    auto form = openForm<HazelForm>(QStringLiteral("Hazel-C"));
    ASSERT_TRUE(form->read());
    printer->clearReceived();
    // 5 lies below and 1000 above the 8–999 range, and empty text also counts as out of range.
    // Each must leave a refusal that names both bounds.
    for (const char *typed : {"5", "1000", ""}) {
        FieldState state = form->state(QStringLiteral("learn_length"));
        state.text = QString::fromLatin1(typed);
        form->setFromWindow(QStringLiteral("learn_length"), state);
        const QString refusal = form->refusalText();
        EXPECT_TRUE(refusal.contains("8") && refusal.contains("999")) << typed << refusal.toStdString();
        // Empty text is swapped for "x" so setFromUser gets some non-numeric input to refuse.
        EXPECT_TRUE(form->setFromUser(QStringLiteral("learn_length"), QString::fromLatin1(typed).isEmpty()
                                                                          ? QStringLiteral("x")
                                                                          : QString::fromLatin1(typed)))
            << typed;
    }
    EXPECT_TRUE(printer->received().isEmpty());
}

TEST_F(HazelFormTest, AFailedReadOfAFixedRowEndsTheRead)
{
    start(QStringLiteral("Hazel-C"));
    // Makes the buzzer row, key 0x194, fail.
    printer->setFault(sim::Fault::KeyFails, 0x194);
    auto form = openForm<HazelForm>(QStringLiteral("Hazel-C"));
    EXPECT_TRUE(form->read()); // the port opened; what was not read stays unknown
    // Gives any later frames time to arrive, so the exact match below proves none were sent after
    // the failing one.
    QThread::msleep(200);
    EXPECT_EQ(printer->received(), Get(1, 0xCB, 1) + Get(1, 0xCA, 1) + Get(1, 0x6C, 1) + Get(1, 0x194, 1));
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{LangText(QStringLiteral("_Err_ReadData"))});
    EXPECT_EQ(form->notReadFields(), QStringList{QStringLiteral("buzzer")});
    // backlight lies past the failed row, so it stays blank.
    EXPECT_EQ(form->displayValue(QStringLiteral("backlight")), ""); // never asked
}

} // namespace
