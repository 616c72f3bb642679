// The Oak form against virtual printers: the read and write sequences as exact wire bytes,
// Heron's millimetres and DPL tear-off, the change rules, the settings files, and printers
// that misbehave.
#include "params/FormParaSet_Oak.h"
#include "comm/ReadingSequence.h"
#include "core/IniFile.h"
#include "params/SettingsFile.h"
#include "params/KvFormFixture.h"
#include "protocol/KvVocabulary.h"
#include <QTemporaryDir>

namespace {

// The settings block that ends every Oak read, in the order the printer is asked. Both the Oak100
// and the Heron read checks append it after their model's own gets, and Merlin's read ends with
// this block's last key just before its release key.
const std::initializer_list<const char *> OakSettingsTail = {
    "heat_adj", "speed", "ppl", "code_page", "com_baud", "com_wordlength", "com_stopbits", "com_parity",
    "print_mode", "tear_off", "sensor_select", "platenin_enter_pause"};

// Fixes the fixture's template helper to OakForm, so each test gets the concrete form and can call
// its Oak-only members without writing the template argument.
class OakFormTest : public KvFormFixture {
protected:
    std::unique_ptr<OakForm> openForm(const QString &model) { return KvFormFixture::openForm<OakForm>(model); }
};

TEST_F(OakFormTest, Oak100ReadsEveryValueInThePrintersOrder)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    // read() has already returned here, so received() finds every byte at once. Its two-second
    // wait only matters when bytes are missing, and then the test fails on a mismatch instead of
    // hanging.
    ASSERT_TRUE(form->read());
    // The gets go out in one fixed order, with "ppl" asked twice, and the match is byte-exact. Any
    // reordering, extra query or dropped query fails the test.
    const QByteArray expected = GetLines({"dpi", "ppl", "ppl", "version", "media_power_up", "sw_ribbon",
                                          "reprint_after_error", "media_sensor", "density", "eth_dhcp", "eth_ip",
                                          "eth_mask", "eth_gateway"}) +
                                GetLines(OakSettingsTail);
    EXPECT_EQ(received(expected.size()), expected);

    const std::pair<const char *, const char *> shown[] = {
        {"command_set", "TSPL"}, {"density", "8"}, {"speed", "4"}, {"heat_adjust", "0"},
        {"paper_type", "Gap (label)"}, {"print_mode", "Tear off"}, {"code_page", "Multilingual(850)"},
        {"power_up_position", "Calibrate"}, {"lid_position", "Feed to the next label"}, {"print_method", "Thermal transfer (ribbon)"},
        {"reprint_after_error", "Disable"}, {"sensor_type", "Transmissive"}, {"tear_off", "0"}, {"dhcp", "ON"},
        {"ip", "192.168.1.20"}, {"mask", "255.255.255.0"}, {"gateway", "192.168.1.1"}, {"baud_rate", "9600"},
        {"parity", "NONE"}};
    for (const auto &[name, value] : shown)
        EXPECT_EQ(form->displayValue(QString::fromLatin1(name)), value) << name;
    // The ip field is disabled because the profile reports DHCP on, as the "ON" shown for dhcp
    // above confirms.
    EXPECT_FALSE(form->state(QStringLiteral("ip")).enabled); // DHCP on
    // Oak100 in TSPL offers 16 density steps. Heron in DPL and Sequoia after a change of command
    // set offer 31, so the list size follows the model and the command set.
    EXPECT_EQ(form->state(QStringLiteral("density")).choice.items.size(), 16);
}

TEST_F(OakFormTest, Oak100WritesWhatTheSetButtonSendsInItsOrder)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    ASSERT_TRUE(form->read());
    // Clearing after the read leaves only the write's bytes, so the expected string can be
    // compared whole from its first byte.
    printer->clearReceived();
    // setFromUser returns false when it accepts a value. The refusal test further down expects
    // true for every rejected value.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("density"), QStringLiteral("12")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("tear_off"), QStringLiteral("-30")));
    ASSERT_EQ(form->refusal(), QString()); // no Bluetooth on Oak100
    form->write();
    // The write sends every setting, changed or not, in an order that differs from the read.
    // demo_logic_area comes between density and eth_dhcp, and tear_off comes last before
    // save_param and reset_printer. With DHCP on, no address lines appear.
    const QByteArray expected =
        SetLine("ppl", "tsc") + SetLine("media_power_up", "learn") + SetLine("sw_ribbon", "on") +
        SetLine("reprint_after_error", "off") + SetLine("code_page", "850") + SetLine("media_sensor", "gap") +
        SetLine("density", "12") + DoLine("demo_logic_area") + SetLine("eth_dhcp", "on") + SetLine("heat_adj", "0") +
        SetLine("speed", "4") + SetLine("com_baud", "9600") + SetLine("com_wordlength", "8") +
        SetLine("com_stopbits", "1") + SetLine("com_parity", "none") + SetLine("sensor_select", "transmissive") +
        SetLine("platenin_enter_pause", "on") + SetLine("print_mode", "tear") + SetLine("tear_off", "-30") +
        DoLine("save_param") + DoLine("reset_printer");
    EXPECT_EQ(received(expected.size()), expected);
    // actions() lists only the Do commands, in arrival order, so this checks that exactly these
    // three ran.
    EXPECT_EQ(printer->actions(), QStringList({"demo_logic_area", "save_param", "reset_printer"}));
    // A new read shows what was written.
    EXPECT_EQ(printer->value(QStringLiteral("density")), "12");
    EXPECT_EQ(printer->value(QStringLiteral("tear_off")), "-30");
}

TEST_F(OakFormTest, AReadWhoseRepliesWereCutRunsAgainStrictlyAndShowsWholeValues)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    // Strict timing is remembered per printer across tests. Clearing it before the read makes this
    // read start in adaptive timing, and clearing it after stops the result from leaking into
    // later tests.
    ForgetStrictPrintersForTests();
    // Every reply comes as its first byte, then the rest after a pause longer than the quiet
    // gap that ends a reply in adaptive timing but shorter than the fixed pause.
    printer->setSplitPauseMs(40);
    printer->setFault(sim::Fault::SplitReply, 1);
    // With split replies, the adaptive pass ends each reply after its first byte. The form must
    // notice the cut values and run the read again in strict timing, which StrictTimingForPrinter
    // then reports.
    ASSERT_TRUE(form->read());
    EXPECT_TRUE(StrictTimingForPrinter());
    // Multi-byte values such as the IP address and the code page caption only show whole if the
    // strict pass replaced the cut ones.
    for (const auto &[name, value] : {std::pair{"command_set", "TSPL"}, {"heat_adjust", "0"}, {"ip", "192.168.1.20"},
                                      {"code_page", "Multilingual(850)"}, {"print_mode", "Tear off"}})
        EXPECT_EQ(form->displayValue(QString::fromLatin1(name)), value) << name;
    ForgetStrictPrintersForTests();
}

TEST_F(OakFormTest, HeronInDplShowsMillimetresAndSendsTheTearOffAsADplCommand)
{
    // Setting ppl to dpl makes the profile report DPL. This adds control_codes, the print size and
    // the two offsets to the read before the common part.
    start(QStringLiteral("Heron"), {{QStringLiteral("ppl"), QStringLiteral("dpl")}});
    auto form = openForm(QStringLiteral("Heron"));
    ASSERT_TRUE(form->read());
    const QByteArray readBytes =
        GetLines({"dpi", "ppl", "control_codes", "print_width", "print_height", "demo_star_y", "demo_star_x", "ppl",
                  "version", "media_power_up", "sw_ribbon", "reprint_after_error", "media_sensor", "density"}) +
        GetLines(OakSettingsTail);
    EXPECT_EQ(received(readBytes.size()), readBytes);
    // The width comes back in dots and is shown in millimetres using the printer's resolution.
    EXPECT_EQ(form->displayValue(QStringLiteral("print_width")), "104"); // 1227 dots at 300 dpi
    EXPECT_EQ(form->displayValue(QStringLiteral("print_height")), "100");
    EXPECT_EQ(form->displayValue(QStringLiteral("row_offset")), "2");
    EXPECT_EQ(form->displayValue(QStringLiteral("column_offset")), "-1");
    EXPECT_EQ(form->displayValue(QStringLiteral("command_set")), "DPL");
    EXPECT_EQ(form->state(QStringLiteral("density")).choice.items.size(), 31);
    // In DPL the tear-off range is ±240. The next test shows that -200 is refused outside DPL
    // while -120 is accepted.
    EXPECT_EQ(form->rangeOf(*form->desc(QStringLiteral("tear_off"))), std::make_pair(-240, 240));

    printer->clearReceived();
    // -200 lies inside the DPL range, so it is accepted here and must leave as the DPL command
    // below.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("tear_off"), QStringLiteral("-200")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("print_width"), QStringLiteral("100")));
    form->write();
    const QByteArray written = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(written.contains(SetLine("ppl", "dpl")));
    // Sizes and offsets go out converted back to dots. At 300 dpi, 100 mm × 11.8 = 1180 for both
    // the width the user set and the height that was read. The offsets follow demo_logic_area as
    // demo_star_y and demo_star_x.
    EXPECT_TRUE(written.contains(SetLine("print_width", "1180") + SetLine("print_height", "1180") +
                                 DoLine("demo_logic_area") + SetLine("demo_star_y", "24") +
                                 SetLine("demo_star_x", "-12")));
    // In DPL the tear-off leaves as a raw DPL command right after print_mode, in place of a
    // tear_off set line. The next check confirms that no "tear_off" text went out at all.
    const QByteArray tail = SetLine("print_mode", "tear") + QByteArray("\x02KcPJ-200\r\n") + DoLine("save_param") +
                            DoLine("reset_printer");
    EXPECT_TRUE(written.endsWith(tail)) << written.right(120).toStdString();
    EXPECT_FALSE(printer->received().contains("tear_off"));
}

TEST_F(OakFormTest, TheDplTearOffRangeAppliesOnlyInDpl)
{
    start(QStringLiteral("Heron"));
    auto form = openForm(QStringLiteral("Heron"));
    ASSERT_TRUE(form->read());
    EXPECT_TRUE(form->setFromUser(QStringLiteral("tear_off"), QStringLiteral("-200")));
    EXPECT_FALSE(form->setFromUser(QStringLiteral("tear_off"), QStringLiteral("-120")));
    EXPECT_TRUE(form->setFromUser(QStringLiteral("print_width"), QStringLiteral("109")));
}

TEST_F(OakFormTest, AddressesGoOutOnlyWithDhcpOffAndAllFourParts)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    ASSERT_TRUE(form->read());
    ASSERT_FALSE(form->setFromUser(QStringLiteral("dhcp"), QStringLiteral("off")));
    EXPECT_TRUE(form->state(QStringLiteral("ip")).enabled);
    FieldState gateway = form->state(QStringLiteral("gateway"));
    // Blanking one gateway part makes the address incomplete. Only the gateway's line is dropped,
    // while ip and mask, with all four parts, still go out. Each is sent with a trailing dot, as
    // the expected lines show.
    gateway.parts[3] = QStringLiteral(" ");
    form->setFromWindow(QStringLiteral("gateway"), gateway);
    printer->clearReceived();
    form->write();
    const QByteArray sent = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(sent.contains(SetLine("eth_dhcp", "off") + SetLine("eth_ip", "192.168.1.20.") +
                              SetLine("eth_mask", "255.255.255.0.") + SetLine("heat_adj", "0")));
    EXPECT_FALSE(sent.contains("eth_gateway"));
}

TEST_F(OakFormTest, ShortAddressRepliesLeaveTheFieldsAlone)
{
    // "1.2.3" has three parts and "10.0.0.0.9" has five, so neither has the four parts an address
    // needs.
    start(QStringLiteral("Oak100"), {{QStringLiteral("eth_ip"), QStringLiteral("1.2.3")},
                                     {QStringLiteral("eth_mask"), QStringLiteral("10.0.0.0.9")}});
    auto form = openForm(QStringLiteral("Oak100"));
    ASSERT_TRUE(form->read());
    // Too short to be an address, or with a fifth part: neither is a value the printer keeps.
    EXPECT_EQ(form->displayValue(QStringLiteral("ip")), "...");
    EXPECT_EQ(form->displayValue(QStringLiteral("mask")), "...");
    // Both rejected addresses are listed as not read, in form order.
    EXPECT_EQ(form->notReadFields(), QStringList({"ip", "mask"}));
}

TEST_F(OakFormTest, CommandSetChangeRestoresTheStoredCodePageOnlyForTheReportedSet)
{
    // The profile's reply fixes which command set counts as reported. Only a return to that set
    // brings back the code page that was read.
    start(QStringLiteral("Sequoia")); // reports "zpl", code page "850"
    auto form = openForm(QStringLiteral("Sequoia"));
    ASSERT_TRUE(form->read());
    EXPECT_EQ(form->displayValue(QStringLiteral("command_set")), "ZPL");
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "Latin(850)");
    // Changing to TSPL shows a density of 7 and code page "USA(USA)", neither taken from the read.
    // Choosing "#1" then restores "Latin(850)", with density 15 from a 31-item list and head type
    // ROHM.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("TSPL")));
    EXPECT_EQ(form->displayValue(QStringLiteral("density")), "7");
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "USA(USA)");
    ASSERT_FALSE(form->setFromUser(QStringLiteral("command_set"), QStringLiteral("#1")));
    EXPECT_EQ(form->displayValue(QStringLiteral("density")), "15");
    EXPECT_EQ(form->state(QStringLiteral("density")).choice.items.size(), 31);
    EXPECT_EQ(form->displayValue(QStringLiteral("code_page")), "Latin(850)");
    EXPECT_EQ(form->displayValue(QStringLiteral("head_type")), "ROHM");
}

TEST_F(OakFormTest, PaperTypeChoosesTheSensor)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    ASSERT_TRUE(form->read());
    // Paper type "#1" puts sensor_type at index 0 and "#0" puts it at index 1, so the sensor
    // follows the paper choice in both directions.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("paper_type"), QStringLiteral("#1")));
    EXPECT_EQ(form->state(QStringLiteral("sensor_type")).choice.index, 0);
    ASSERT_FALSE(form->setFromUser(QStringLiteral("paper_type"), QStringLiteral("#0")));
    EXPECT_EQ(form->state(QStringLiteral("sensor_type")).choice.index, 1);
}

TEST_F(OakFormTest, UserValuesOutsideTheWindowsRulesAreRefused)
{
    start(QStringLiteral("Heron"));
    // No read happens first, so every refusal comes from the form's own rules and not from values
    // read from the printer. A true return means refused. The cases include an unknown field name,
    // and an address given as one string, which is refused.
    auto form = openForm(QStringLiteral("Heron"));
    const std::pair<const char *, const char *> refused[] = {
        {"density", "99"},        {"density", "#40"},    {"speed", "fast"},       {"tear_off", "abc"},
        {"print_height", "-1"},   {"ip", "1.2.3.4"},     {"bt_name", "HERON"},    {"nonsense", "1"},
        {"row_offset", "16"},
    };
    for (const auto &[name, value] : refused)
        EXPECT_TRUE(form->setFromUser(QString::fromLatin1(name), QString::fromLatin1(value))) << name << "=" << value;
}

TEST_F(OakFormTest, MerlinReadsAndSetsTheReleaseRowAndTheDotsOffset)
{
    start(QStringLiteral("Merlin"), {{QStringLiteral("stickers_times"), QStringLiteral("5")}});
    auto form = openForm(QStringLiteral("Merlin"));
    ASSERT_TRUE(form->read());
    // Merlin's read asks demo_star_x straight before ppl and appends stickers_times after the
    // settings block's last key.
    EXPECT_TRUE(printer->received().contains(GetLine("demo_star_x") + GetLine("ppl")));
    EXPECT_TRUE(printer->received().endsWith(GetLine("platenin_enter_pause") + GetLine("stickers_times")));
    EXPECT_EQ(form->displayValue(QStringLiteral("release_paper")), "5");
    EXPECT_TRUE(form->displayValue(QStringLiteral("release_tip")).contains(QStringLiteral("5 times")));
    // "Off" goes out as stickers_times 0. The dots offset goes out unconverted, -256 as
    // demo_star_x, right after demo_logic_area.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("release_paper"), QStringLiteral("Off")));
    ASSERT_FALSE(form->setFromUser(QStringLiteral("column_offset_dots"), QStringLiteral("-256")));
    printer->clearReceived();
    form->write();
    const QByteArray sent = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(sent.contains(DoLine("demo_logic_area") + SetLine("demo_star_x", "-256")));
    EXPECT_TRUE(sent.contains(SetLine("tear_off", "0") + SetLine("stickers_times", "0") + DoLine("save_param")));
}

TEST_F(OakFormTest, AnEmptyReleaseReplyIsReported)
{
    // An empty stickers_times reply produces one Info message, worded in the English texts the
    // fixture selects.
    start(QStringLiteral("Merlin"), {{QStringLiteral("stickers_times"), QString()}});
    auto form = openForm(QStringLiteral("Merlin"));
    ASSERT_TRUE(form->read());
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList({"Could not read Anti-stick release."}));
}

TEST_F(OakFormTest, ASilentPrinterLeavesEveryValueUnknownAndNothingToWrite)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    // The fault is set after open and before read. read() still returns true, but every value
    // stays empty, addresses show "...", and writable() turns false, so nothing would be sent.
    printer->setFault(sim::Fault::NoReply);
    ASSERT_TRUE(form->read());
    EXPECT_EQ(form->displayValue(QStringLiteral("speed")), "");
    EXPECT_EQ(form->displayValue(QStringLiteral("ip")), "...");
    EXPECT_EQ(form->displayValue(QStringLiteral("tear_off")), "");
    EXPECT_TRUE(form->notReadFields().contains(QStringLiteral("heat_adjust")));
    EXPECT_FALSE(form->writable());
}

TEST_F(OakFormTest, APrinterThatDropsTheLinkHalfWayIsSurvived)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    // The link drops partway through the replies. read() still returns true, and values answered
    // before the drop stay shown.
    printer->setFault(sim::Fault::DisconnectAfter, 200);
    ASSERT_TRUE(form->read());
    EXPECT_EQ(form->displayValue(QStringLiteral("power_up_position")), "Calibrate"); // read before the drop
}

TEST_F(OakFormTest, AClosedPortReadsNothing)
{
    start(QStringLiteral("Oak100"));
    auto form = openForm(QStringLiteral("Oak100"));
    // With the listener stopped and the port closed, read() returns false and records exactly one
    // Error message. TearDown's close then runs on a port that is already closed.
    printer->stop();
    Tspl_PortClose();
    EXPECT_FALSE(form->read());
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
}

TEST_F(OakFormTest, HeronSettingsFileRoundTripsEveryControl)
{
    start(QStringLiteral("Heron"));
    auto form = openForm(QStringLiteral("Heron"));
    ASSERT_TRUE(form->read());
    ASSERT_FALSE(form->setFromUser(QStringLiteral("print_height"), QStringLiteral("250")));
    // The file stores the speed combo's index, not its text. The list starts at "2", so "7" sits
    // at index 5, which is the "5" checked below.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("speed"), QStringLiteral("7")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heron.ini"));
    ASSERT_TRUE(SaveControlSettings(*form, path, OakForm::SettingsFileKeys()));
    const IniFile saved = IniFile::load(path);
    // The Bluetooth PIN key txtBTPWD is in the key list but never written. Every other key appears
    // in list order.
    QStringList keysButThePin = OakForm::SettingsFileKeys();
    keysButThePin.removeOne(QStringLiteral("txtBTPWD"));
    EXPECT_EQ(saved.keys(QStringLiteral("params")), keysButThePin);
    EXPECT_EQ(saved.value(QStringLiteral("params"), QStringLiteral("cmbPrintSpeed")), "5");
    EXPECT_EQ(saved.value(QStringLiteral("params"), QStringLiteral("txtZPrintHeight")), "250");

    auto other = openForm(QStringLiteral("Heron"));
    // LoadControlSettings returns nothing on success and a failure text otherwise, so false here
    // means the whole file loaded.
    EXPECT_FALSE(LoadControlSettings(*other, path, OakForm::SettingsFileKeys()));
    const QStringList keys = OakForm::SettingsFileKeys();
    for (const FieldDesc &field : form->fields()) {
        // Only setting fields that have a key in the file are compared. Address fields are matched
        // through the name of their first part.
        const bool inFile = keys.contains(field.objectName) || keys.contains(field.partName(0));
        if (form->isSetting(field.name) && inFile) {
            EXPECT_EQ(other->displayValue(field.name), form->displayValue(field.name)) << field.name.toStdString();
        }
    }
}

TEST_F(OakFormTest, ABadIndexStopsTheLoadAndKeepsWhatWasLoaded)
{
    start(QStringLiteral("Heron"));
    auto form = openForm(QStringLiteral("Heron"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.ini"));
    // gpbReprintWhenError holds a valid index and g5 holds "x". The load fails naming g5, yet the
    // reprint value it had already taken stays at index 1.
    ASSERT_TRUE(IniWriteString(path, QStringLiteral("params"), QStringLiteral("gpbReprintWhenError"), QStringLiteral("1")));
    ASSERT_TRUE(IniWriteString(path, QStringLiteral("params"), QStringLiteral("g5"), QStringLiteral("x")));
    const auto failure = LoadControlSettings(*form, path, OakForm::SettingsFileKeys());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("g5")));
    EXPECT_EQ(form->state(QStringLiteral("reprint_after_error")).choice.index, 1);
    ASSERT_TRUE(IniWriteString(path, QStringLiteral("params"), QStringLiteral("g5"), QStringLiteral("3")));
    // A numeric index outside the control's range also fails, and so does a file that does not
    // exist.
    EXPECT_TRUE(LoadControlSettings(*form, path, OakForm::SettingsFileKeys())); // out of range
    EXPECT_TRUE(LoadControlSettings(*form, dir.filePath(QStringLiteral("missing.ini")), OakForm::SettingsFileKeys()));
}

TEST_F(OakFormTest, StoredFileNamesFollowTheDownloadRule)
{
    // The name "heron.ini" passes. A name with a space fails, and so does a 29-character stem plus
    // ".ini".
    EXPECT_EQ(StoredFileNameError(QStringLiteral("heron.ini")), QString());
    EXPECT_FALSE(StoredFileNameError(QStringLiteral("my settings.ini")).isEmpty());
    EXPECT_FALSE(StoredFileNameError(QString(29, QLatin1Char('a')) + QStringLiteral(".ini")).isEmpty());
}

} // namespace
