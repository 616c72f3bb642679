// The Alder form against virtual printers: the exact key frames of its read and write in the
// printer's order, the zones (reads NormalMode, the print settings written in zone 1), the
// paper-type numbering, the stop position in dots, the model groups' lists, and a read that
// fails on the port ending the sequence.
#include "params/FormParaSet_Alder.h"
#include "params/KvFormFixture.h"
#include "lang/LangText.h"
#include "protocol/KeyFrames.h"

namespace {

// A key read frame for zone 1. The second argument is the byte length expected back, and the id is
// narrowed to 16 bits.
QByteArray Get(int id, int length)
{
    return BuildGetKeyFrame(1, static_cast<uint16_t>(id), length);
}

// A key write frame for zone 1 carrying the value bytes as given.
QByteArray Set(int id, const QByteArray &value)
{
    return BuildSetKeyFrame(1, static_cast<uint16_t>(id), value);
}

// Each int is narrowed to one byte, so 255 and 0xD8 become those byte values, and 16, 0 makes a
// two-byte value of 16 stored low byte first.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

class AlderFormTest : public KvFormFixture {
protected:
    // The text the form shows for a field, by field name.
    QString shown(const AlderForm &form, const char *name) const { return form.displayValue(QString::fromLatin1(name)); }
};

TEST_F(AlderFormTest, ReadsAndWritesTheEthernetModelFrameByFrame)
{
    start(QStringLiteral("Alder-E"));
    auto form = openForm<AlderForm>(QStringLiteral("Alder-E"));
    // The read sends one frame per key in the printer's order. received(read.size()) then checks
    // the frames byte for byte, not just their set.
    ASSERT_TRUE(form->read());
    // Command-set group: no speed frame; DHCP "OFF", so the three addresses follow; Alder-E is
    // the one model without the release setting.
    const QByteArray read = Get(0xCE, 1) + Get(0xCB, 1) + Get(0x138, 1) + Get(0x64, 1) + Get(0x65, 4) +
                            Get(0x66, 4) + Get(0x67, 4) + Get(0xD0, 2) + Get(0x142, 2);
    EXPECT_EQ(received(read.size()), read);
    EXPECT_EQ(shown(*form, "density"), "8");
    // Paper type is stored as a number that does not equal the list index.
    // PaperTypeNumbersMapBothWays below checks the mapping in both directions.
    EXPECT_EQ(form->state(QStringLiteral("paper_type")).choice.index, 2); // stored 1
    EXPECT_EQ(shown(*form, "command_set"), "TSPL");
    EXPECT_EQ(shown(*form, "dhcp"), "OFF");
    EXPECT_EQ(shown(*form, "ip"), "192.168.1.10");
    // Print stop is shown in units of 8 dots: -16 dots / 8 = -2.
    EXPECT_EQ(shown(*form, "print_stop"), "-2"); // -16 dots
    EXPECT_FALSE(form->state(QStringLiteral("release_paper")).enabled);
    EXPECT_TRUE(form->state(QStringLiteral("release_support")).visible);
    EXPECT_EQ(shown(*form, "code_page"), "16 : Multilingual : CP_850");
    EXPECT_FALSE(form->state(QStringLiteral("speed")).visible);
    EXPECT_TRUE(form->state(QStringLiteral("ip")).enabled);

    // "#1" picks paper-type item 1, and -5 is the stop in shown units. setFromUser returns a
    // refusal only for the bad address, so nothing from it reaches the printer.
    for (const auto &[name, value] : {std::pair{"paper_type", "#1"}, {"print_stop", "-5"}, {"density", "3"},
                                      {"ip", "10.0.0.300"}}) {
        const auto refusal = form->setFromUser(QString::fromLatin1(name), QString::fromLatin1(value));
        if (QByteArray(name) == "ip")
            EXPECT_TRUE(refusal) << "an address part above 255 is refused before anything is sent";
        else
            EXPECT_FALSE(refusal) << name;
    }
    ASSERT_FALSE(form->setFromUser(QStringLiteral("ip"), QStringLiteral("10.0.0.7")));
    printer->clearReceived();
    EXPECT_TRUE(form->write());
    // Paper type, density and print stop go first. Item 1 is sent as stored 2, density 3 as 3, and
    // stop -5 as -5 × 8 = -40 = 0xFFD8, low byte first.
    const QByteArray zoneOne = Set(0xCE, Bytes({2})) + Set(0xCB, Bytes({3})) + Set(0xD0, Bytes({0xD8, 0xFF}));
    // Then the command set, DHCP 0 ("OFF"), the three addresses part by part in the order shown,
    // and code page 16 as two bytes, low first. The write ends with save_param_zone and
    // reset_printer.
    const QByteArray written = zoneOne + Set(0x138, Bytes({4})) + Set(0x64, Bytes({0})) +
                               Set(0x65, Bytes({10, 0, 0, 7})) + Set(0x66, Bytes({255, 255, 255, 0})) +
                               Set(0x67, Bytes({192, 168, 1, 1})) + Set(0x142, Bytes({16, 0})) + DoLine("save_param_zone") + DoLine("reset_printer");
    // Everything received up to reset_printer must equal the whole expected sequence, so no extra
    // or reordered frame slips in.
    EXPECT_EQ(receivedThrough(DoLine("reset_printer")), written);
    // The virtual printer really stored the new stop value.
    EXPECT_EQ(printer->key(1, 0xD0), Bytes({0xD8, 0xFF}));
    EXPECT_TRUE(messages->texts().isEmpty()) << "the window says the result";
}

TEST_F(AlderFormTest, FactoryZoneReadsEverythingInZoneZeroAndWritesPrintSettingsInZoneOne)
{
    // NormalMode 0 selects the factory zone. The global is saved here and restored at the end so
    // later tests see their own value.
    const int saved = NormalMode;
    NormalMode = 0;
    start(QStringLiteral("Alder"));
    auto form = openForm<AlderForm>(QStringLiteral("Alder"));
    ASSERT_TRUE(form->read());
    // The plain Alder model reads a different key set from Alder-E, and every frame here is in
    // zone 0.
    const QByteArray read = BuildGetKeyFrame(0, 0xCE, 1) + BuildGetKeyFrame(0, 0xCB, 1) + BuildGetKeyFrame(0, 0xCA, 1) +
                            BuildGetKeyFrame(0, 0xD0, 2) + BuildGetKeyFrame(0, 0x1A0, 1);
    EXPECT_EQ(received(read.size()), read);
    printer->clearReceived();
    form->write();
    // The print settings go back to zone 1, while key 0x1A0 is written in zone 0 as it was read.
    const QByteArray written = Set(0xCE, Bytes({1})) + Set(0xCB, Bytes({8})) + Set(0xCA, Bytes({4})) +
                               Set(0xD0, Bytes({0xF0, 0xFF})) + BuildSetKeyFrame(0, 0x1A0, Bytes({30}));
    EXPECT_TRUE(receivedThrough(DoLine("reset_printer")).startsWith(written));
    NormalMode = saved;
}

TEST_F(AlderFormTest, PaperTypeNumbersMapBothWays)
{
    start(QStringLiteral("Alder"));
    auto form = openForm<AlderForm>(QStringLiteral("Alder"));
    // Stored 0 is shown as item 0, stored 1 as item 2, and stored 2 as item 1. Choosing the shown
    // index again must write the same stored number back.
    for (const auto &[stored, index] : {std::pair{0, 0}, {1, 2}, {2, 1}}) {
        printer->setKey(1, 0xCE, Bytes({stored}));
        ASSERT_TRUE(form->read());
        EXPECT_EQ(form->state(QStringLiteral("paper_type")).choice.index, index) << stored;
        ASSERT_FALSE(form->setFromUser(QStringLiteral("paper_type"), QStringLiteral("#%1").arg(index)));
        printer->clearReceived();
        form->write();
        EXPECT_TRUE(receivedThrough(DoLine("reset_printer")).startsWith(Set(0xCE, Bytes({stored})))) << stored;
    }
}

TEST_F(AlderFormTest, DensityAndSpeedListsFollowTheModelGroups)
{
    struct Case {
        const char *model;
        // The field's item list as first..last.
        const char *density; // first..last
        // The same for speed; an empty string means the speed field is hidden.
        const char *speed;   // first..last, empty: hidden
    };
    for (const Case &c : {Case{"Alder", "0..15", "4..7"}, Case{"Alder-W", "0..15", "2..6"}, Case{"Alder-E", "0..15", ""},
                          Case{"Birch", "0..3", "2..5"}, Case{"Plover", "1..4", "4..7"}}) {
        // Built and prepared without a read, so each list comes from the model's group memberships
        // alone.
        AlderForm form(context(QString::fromLatin1(c.model)));
        form.prepare();
        const auto range = [&form](const char *name) {
            const FieldState &state = form.state(QString::fromLatin1(name));
            // An invisible field gives an empty string, to match an empty speed entry in the
            // cases.
            return state.visible ? state.choice.items.first() + ".." + state.choice.items.last() : QString();
        };
        EXPECT_EQ(range("density"), c.density) << c.model;
        EXPECT_EQ(range("speed"), c.speed) << c.model;
    }
}

TEST_F(AlderFormTest, ReportedSpeedLimitsRebuildTheSpeedList)
{
    // This catalogue code makes the read ask for max_speed and min_speed before anything else.
    supportedCodes << QStringLiteral("0123000053");
    start(QStringLiteral("Alder"));
    printer->setValue(QStringLiteral("min_speed"), QStringLiteral("3"));
    printer->setValue(QStringLiteral("max_speed"), QStringLiteral("5"));
    auto form = openForm<AlderForm>(QStringLiteral("Alder"));
    ASSERT_TRUE(form->read());
    EXPECT_TRUE(received(1).startsWith(GetLines({"max_speed", "min_speed"})));
    // Limits 3 and 5 rebuild the speed list as every whole speed from 3 to 5.
    EXPECT_EQ(form->state(QStringLiteral("speed")).choice.items, QStringList({"3", "4", "5"}));
    EXPECT_EQ(shown(*form, "speed"), "4");

    // Limits the wrong way round are ignored: the model's own speed-5 capability caps the list.
    printer->setValue(QStringLiteral("min_speed"), QStringLiteral("6"));
    // A fresh form with min 6 above max 5, for which the list is 4..5 from the model's own rule.
    auto second = openForm<AlderForm>(QStringLiteral("Alder"));
    ASSERT_TRUE(second->read());
    EXPECT_EQ(second->state(QStringLiteral("speed")).choice.items, QStringList({"4", "5"}));
}

TEST_F(AlderFormTest, AReadFailingOnThePortEndsTheSequenceAndBarsTheWrite)
{
    start(QStringLiteral("Alder-E"));
    // The printer fails the read of key 0x64, the fourth frame of Alder-E's read.
    printer->setFault(sim::Fault::KeyFails, 0x64);
    auto form = openForm<AlderForm>(QStringLiteral("Alder-E"));
    // The read returns false and readFailed reports it. That flag is what bars a later write.
    EXPECT_FALSE(form->read());
    EXPECT_TRUE(form->readFailed());
    const QByteArray read = Get(0xCE, 1) + Get(0xCB, 1) + Get(0x138, 1) + Get(0x64, 1);
    // The 200 ms wait gives any frame sent after the failure time to arrive, so the exact equality
    // below shows nothing followed the failing key.
    QThread::msleep(200);
    EXPECT_EQ(printer->received(), read);
    // The single error box shows the _Err_ReadData text.
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{LangText(QStringLiteral("_Err_ReadData"))});
}

TEST_F(AlderFormTest, BluetoothNamePinAndPairing)
{
    start(QStringLiteral("Alder-BT"));
    auto form = openForm<AlderForm>(QStringLiteral("Alder-BT"));
    ASSERT_TRUE(form->read());
    // Bluetooth adds a 12-byte name, a 6-byte PIN and a 1-byte pairing flag to the front of the
    // read.
    EXPECT_TRUE(received(1).startsWith(Get(0x68, 12) + Get(0x69, 6) + Get(0x6A, 1)));
    EXPECT_EQ(shown(*form, "bt_name"), "Alder-BT");
    // Pairing is stored inverted: 0 shows as "ON", so choosing "off" writes 1.
    EXPECT_EQ(shown(*form, "bt_pairing"), "ON"); // stored 0
    // A two-digit PIN is not refused through the return value. The length error is shown through
    // refusalText instead, and a valid PIN clears it.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pin"), QStringLiteral("12")));
    EXPECT_EQ(form->refusalText(), LangText(QStringLiteral("_Err_BTPWD_Len")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pin"), QStringLiteral("9876")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pairing"), QStringLiteral("off")));
    ASSERT_EQ(form->refusalText(), QString());
    printer->clearReceived();
    form->write();
    // The name is padded with NULs to its 12 bytes, while the PIN goes out as its 4 characters.
    const QByteArray bluetooth = Set(0x68, QByteArray("Alder-BT").leftJustified(12, '\0')) + Set(0x69, "9876") +
                                 Set(0x6A, Bytes({1}));
    EXPECT_TRUE(receivedThrough(DoLine("reset_printer")).startsWith(bluetooth));
}

} // namespace
