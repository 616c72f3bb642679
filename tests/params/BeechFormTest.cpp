// The Beech form against virtual printers: its own read order (firmware version first, the
// Bluetooth name and PIN only after an address), two-way radio groups, and a set that ends
// with "reset_printer" alone.
#include "lang/LangText.h"
#include "params/FormParaSet_Beech.h"
#include "params/KvFormFixture.h"

namespace {

class BeechFormTest : public KvFormFixture {
protected:
    // Opens a BeechForm through the fixture, so each test needs only the model name.
    std::unique_ptr<BeechForm> openForm(const QString &model) { return KvFormFixture::openForm<BeechForm>(model); }
};

TEST_F(BeechFormTest, ReadsAndWritesInTheBeechOrder)
{
    start(QStringLiteral("Beech"));
    auto form = openForm(QStringLiteral("Beech"));
    // Opening the form sends nothing; the read starts only when read() is called.
    EXPECT_TRUE(printer->received().isEmpty()); // nothing is read before the window shows
    ASSERT_TRUE(form->read());
    // Version comes first and the Bluetooth MAC, name and PIN before the print settings. "ppl" is
    // read twice, once up front and again after speed.
    const QByteArray read =
        GetLines({"version", "ppl", "bt_mac", "bt_name", "bt_pwd", "sw_ribbon", "media_power_up", "reprint_after_error",
                  "media_sensor", "density", "eth_dhcp", "eth_ip", "eth_mask", "eth_gateway", "heat_adj", "speed", "ppl",
                  "code_page", "com_baud", "com_wordlength", "com_parity", "com_stopbits", "print_mode", "tear_off",
                  "sensor_select", "platenin_locat"});
    EXPECT_EQ(received(read.size()), read);
    EXPECT_EQ(form->displayValue(QStringLiteral("bt_name")), "BEECH");
    EXPECT_EQ(form->displayValue(QStringLiteral("bt_mac")), "00:11:22:33:44:55");
    EXPECT_EQ(form->displayValue(QStringLiteral("lid_position")), "Disable");
    EXPECT_EQ(form->displayValue(QStringLiteral("power_up_position")), "On");
    EXPECT_EQ(form->displayValue(QStringLiteral("command_set")), "TSPL");
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "Multilingual(850)");

    // Both Bluetooth values are accepted and leave no refusal, so the write below includes them.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pin"), QStringLiteral("1234")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_name"), QStringLiteral("Shop-1")));
    ASSERT_EQ(form->refusal(), QString());
    printer->clearReceived();
    form->write();
    const QByteArray written =
        // "learn" shows as the group's "On", and goes back as the printer keeps it.
        SetLine("bt_name", "Shop-1") + SetLine("bt_pwd", "1234") + SetLine("media_power_up", "learn") +
        SetLine("reprint_after_error", "off") + SetLine("code_page", "850") + SetLine("media_sensor", "gap") +
        SetLine("density", "8") + SetLine("eth_dhcp", "on") + SetLine("sw_ribbon", "on") + SetLine("heat_adj", "0") +
        SetLine("speed", "4") + SetLine("ppl", "tsc") + SetLine("com_baud", "9600") + SetLine("com_wordlength", "8") +
        SetLine("com_parity", "none") + SetLine("com_stopbits", "1") + SetLine("sensor_select", "transmissive") +
        SetLine("platenin_locat", "off") + SetLine("print_mode", "tear") + SetLine("tear_off", "0") +
        DoLine("reset_printer");
    EXPECT_EQ(received(written.size()), written);
    // The only action the printer ran is reset_printer; no save step precedes it on this form.
    EXPECT_EQ(printer->actions(), QStringList({"reset_printer"}));
    // No message box is shown for a successful write.
    EXPECT_TRUE(messages->entries().empty());
}

TEST_F(BeechFormTest, APinOfAnotherLengthIsRefused)
{
    start(QStringLiteral("Beech"));
    auto form = openForm(QStringLiteral("Beech"));
    ASSERT_TRUE(form->read());
    // The two-digit PIN is taken without a return-value refusal. The length error appears in
    // refusalText.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pin"), QStringLiteral("12")));
    EXPECT_EQ(form->refusalText(), LangText(QStringLiteral("_Err_BTPWD_Len")));
}

TEST_F(BeechFormTest, ModelsWithoutBluetoothSettingsNeitherReadNorSendThem)
{
    start(QStringLiteral("Beech-S")); // reports "zpl"
    auto form = openForm(QStringLiteral("Beech-S"));
    ASSERT_TRUE(form->read());
    // No line of the read mentions a "bt_" setting on this model.
    EXPECT_FALSE(printer->received().contains("bt_"));
    // The Bluetooth name is disabled and no refusal is pending. The density list has 31 items and
    // the code page shows its Latin name for the reported "zpl".
    EXPECT_FALSE(form->state(QStringLiteral("bt_name")).enabled);
    EXPECT_EQ(form->refusal(), QString());
    EXPECT_EQ(form->state(QStringLiteral("density")).choice.items.size(), 31);
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "Latin(850)");
    EXPECT_FALSE(form->state(QStringLiteral("print_method")).enabled);
    // Tear-off is limited to 120 unless the model is listed under IsTealOff90.
    EXPECT_EQ(form->tearOffRange(), 120);
}

TEST_F(BeechFormTest, TearOffIsClampedToTheModelsRangeButALoneMinusStays)
{
    start(QStringLiteral("Beech"));
    auto form = openForm(QStringLiteral("Beech"));
    // leaveEdit normalizes text when the edit loses focus. Here 130 is clamped to the range limit
    // of 120, a lone "-" stays so a negative value can still be typed, and empty text becomes "0".
    const FieldDesc &tearOff = *form->desc(QStringLiteral("tear_off"));
    EXPECT_EQ(form->leaveEdit(tearOff, QStringLiteral("130")), "120");
    EXPECT_EQ(form->leaveEdit(tearOff, QStringLiteral("-")), "-");
    EXPECT_EQ(form->leaveEdit(tearOff, QString()), "0");
    FormContext ninety = context(QStringLiteral("Beech"));
    // A capability lookup that lists Beech under IsTealOff90 narrows the range, so 130 becomes 90.
    ninety.capability = [](const QString &key) {
        return key == QLatin1String("IsTealOff90") ? QStringLiteral(",Beech,") : QString();
    };
    BeechForm narrow(ninety);
    EXPECT_EQ(narrow.leaveEdit(*narrow.desc(QStringLiteral("tear_off")), QStringLiteral("130")), "90");
}

TEST_F(BeechFormTest, GoingBackToTheReportedCommandSetRestoresTheStoredCodePage)
{
    start(QStringLiteral("Beech"));
    auto form = openForm(QStringLiteral("Beech"));
    ASSERT_TRUE(form->read());
    // Switching to ZPL replaces the code page list, showing its first entry "USA(USA)". Going back
    // to "tspl", matched without regard to case, restores the code page read from the printer.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("ZPL")));
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "USA(USA)");
    ASSERT_FALSE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("tspl")));
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "Multilingual(850)");
    EXPECT_EQ(form->displayValue(QStringLiteral("density")), "7");
}

TEST_F(BeechFormTest, WithDhcpOnNoAddressIsSent)
{
    start(QStringLiteral("Beech"));
    auto form = openForm(QStringLiteral("Beech"));
    ASSERT_TRUE(form->read());
    // A valid four-digit PIN lets the write go through. DHCP stays "on" as read, and with it no
    // eth_ip line is sent.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("bt_pin"), QStringLiteral("0000")));
    printer->clearReceived();
    form->write();
    EXPECT_FALSE(receivedThrough(DoLine("reset_printer")).contains("eth_ip"));
}

} // namespace
