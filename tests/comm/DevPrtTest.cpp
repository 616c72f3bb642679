// The connection object of the bound printer and the key-value line it sends.
#include "comm/DevPrt.h"
#include "comm/KvWire.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_ESC.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPrinterLibrary.h"
#include <gtest/gtest.h>

namespace {

// Serial row used for most bindings; the tests expect PortOpen to receive it unchanged.
const QString Com = QStringLiteral("COM3,BAUDRATE_9600");

class DevPrtTest : public ::testing::Test {
protected:
    // Tests set globals such as ProtocolType and read CurPortDescriptor, so the reset runs both
    // before and after each test to keep one test's state out of the next.
    void SetUp() override { PortLayerResetForTests(); }
    void TearDown() override { PortLayerResetForTests(); }

    // Clears the TSPL call log after binding, so later expectations see only the calls of the step
    // under test.
    void bindTspl()
    {
        printer.BindPrinter(Com, "COM", "Oak", "Jasper");
        libs.tspl->calls.clear();
    }
    QStringList errorTexts() const { return messages->texts(MessageKind::Error); }

    // Declared before printer, so the scripted libraries and the recorder exist when printer is
    // built and are destroyed after it.
    ScriptedLibraries libs;
    MessagesRecorder messages;
    TDevNewPrt printer;
};

} // namespace

TEST(KvWire, LinesCarryThePrefixTheQuotedNameAndCrLf)
{
    // Expected bytes are the fixed prefix, then do, the quoted name and CR LF.
    EXPECT_EQ(BuildKvDoLine("dfu").toHex(' '), "1b 1c 26 20 56 31 20 64 6f 20 22 64 66 75 22 0d 0a");
    EXPECT_EQ(BuildKvGetValLine("eth_ip"), QByteArray("\x1B\x1C\x26\x20\x56\x31\x20getval \"eth_ip\"\r\n"));
    // 7 prefix bytes, plus 15 for getval "eth_ip", plus 2 for CR LF, gives 24.
    EXPECT_EQ(BuildKvGetValLine("eth_ip").size(), 24);
}

TEST_F(DevPrtTest, StartsUnboundWithUsbAndPortTypeOne)
{
    EXPECT_EQ(printer.basePrt(), nullptr);
    EXPECT_EQ(printer.portTypeCode(), 1);
    EXPECT_EQ(printer.descriptor(), "USB");
    // An unbound printer has no protocol object, so Open fails with LibNoPrinterObject.
    EXPECT_FALSE(printer.Open(true));
    EXPECT_EQ(printer.lastOpenStatus(), LibNoPrinterObject);
}

TEST_F(DevPrtTest, BindingTakesTheRowThenANewTsplObjectThenTheProtocolObjectWithItsHandle)
{
    // Both rows are bound with the word NET, and the type code and word follow that argument (4,
    // "NET"), not the row.
    for (const char *row : {"NET,192.168.0.33", "COM3,BAUDRATE_9600"}) {
        printer.BindPrinter(row, "NET", "Oak", "Jasper2");
        EXPECT_EQ(CurPortDescriptor, row);
        EXPECT_EQ(printer.descriptor(), row);
        EXPECT_EQ(printer.portTypeCode(), 4);
        EXPECT_EQ(printer.portTypeWord(), "NET");
        ASSERT_NE(printer.basePrt(), nullptr);
        EXPECT_EQ(printer.basePrt()->protocolCode(), 1);
        EXPECT_EQ(printer.basePrt()->modelName, "Oak");
        EXPECT_EQ(printer.basePrt()->libModelName, "Jasper2");
        EXPECT_NE(Tspl_GetPrinter(), nullptr);
        // The protocol object holds the same handle the TSPL library reports, the object just
        // created.
        EXPECT_EQ(printer.basePrt()->handle(), Tspl_GetPrinter());
    }
    // The library is asked for the fixed model word, never the row's model; the object a new
    // binding replaces gives its port back first.
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PrinterCreator(Jasper)", "PortClose", "PrinterCreator(Jasper)"}));
    EXPECT_TRUE(messages->entries().empty());
}

TEST_F(DevPrtTest, BindingUsesTheProtocolInForceWhoseObjectMayNotExistYet)
{
    // Protocol 5 is expected to fall back to TSPL's code 1; 0 and 3 are kept as given.
    for (int protocol : {0, 3, 5}) {
        ProtocolType = protocol;
        printer.BindPrinter(Com, "COM", "Oak", "Jasper");
        EXPECT_EQ(printer.basePrt()->protocolCode(), protocol == 5 ? 1 : protocol);
    }
    ProtocolType = 0;
    // With ESC in force and no ESC object created, binding still succeeds, but Open then fails
    // before any PortOpen and shows the no-object text.
    printer.BindPrinter(Com, "COM", "Oak", "Jasper");
    EXPECT_EQ(printer.basePrt()->handle(), nullptr); // no ESC object was created
    EXPECT_FALSE(printer.Open(true));
    EXPECT_EQ(printer.lastOpenStatus(), LibNoPrinterObject);
    EXPECT_EQ(libs.esc->count("PortOpen"), 0);
    EXPECT_EQ(errorTexts(), QStringList{OpenFailureText(LibNoPrinterObject)});
}

TEST_F(DevPrtTest, CreateFailureIsShownAndBindingGoesOn)
{
    // The error text is expected to append the create status after a colon, here -9.
    libs.tspl->createStatus = -9;
    printer.BindPrinter(Com, "COM", "Oak", "Jasper");
    EXPECT_EQ(errorTexts(), QStringList{LangText("_Err_CreatePrinter") + ":-9"});
    ASSERT_NE(printer.basePrt(), nullptr);
    EXPECT_EQ(printer.descriptor(), Com);
    // Open(false) still fails on the missing object; only the create error was shown.
    EXPECT_FALSE(printer.Open(false));
    EXPECT_EQ(printer.lastOpenStatus(), LibNoPrinterObject);
}

TEST_F(DevPrtTest, OpenAndCloseFollowTheOpenFlag)
{
    bindTspl();
    EXPECT_TRUE(printer.Open(true));
    // A second Open while open and a second Close while closed add no library calls, so the log
    // holds a single PortOpen and a single PortClose.
    EXPECT_TRUE(printer.Open(true));
    printer.Close();
    printer.Close();
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PortOpen(" + Com + ")", "PortClose"}));
    EXPECT_TRUE(messages->entries().empty());
}

TEST_F(DevPrtTest, FailedOpenShowsTheBoxOnlyWhenAsked)
{
    bindTspl();
    // Both opens are refused, but only the Open(true) call shows a box, whose text ends with the
    // status number.
    libs.tspl->openStatuses = {LibConnectionRefused, LibConnectionRefused};
    EXPECT_FALSE(printer.Open(false));
    EXPECT_TRUE(messages->entries().empty());
    EXPECT_FALSE(printer.Open(true));
    EXPECT_EQ(printer.lastOpenStatus(), LibConnectionRefused);
    EXPECT_EQ(errorTexts(), QStringList{LangText("_Err_OpenPort") + ":-102"});
    EXPECT_FALSE(printer.isOpen());
}

TEST_F(DevPrtTest, OnlyTheTsplObjectRetriesABusyPort)
{
    bindTspl();
    // TSPL retries a busy port once, closing first, so the log has PortOpen, PortClose, PortOpen.
    libs.tspl->openStatuses = {LibPortBusy, LibOk};
    EXPECT_TRUE(printer.Open(true));
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PortOpen(" + Com + ")", "PortClose", "PortOpen(" + Com + ")"}));

    ProtocolType = 0;
    // An ESC object must exist before binding under protocol 0; otherwise the handle is null, as
    // in the earlier test.
    EscLib().create("Jasper");
    printer.BindPrinter(Com, "COM", "Oak", "Jasper");
    libs.esc->calls.clear();
    libs.esc->openStatuses = {LibPortBusy};
    // The ESC path returns the busy status at once after a single PortOpen.
    EXPECT_FALSE(printer.Open(false));
    EXPECT_EQ(libs.esc->calls, QStringList{"PortOpen(" + Com + ")"});
}

TEST_F(DevPrtTest, RebindingClosesAPortTheOldObjectStillHeld)
{
    bindTspl();
    printer.Open(true);
    // SetProtocol replaces the bound object, and the port the old one held open is closed first.
    printer.SetProtocol(1);
    EXPECT_FALSE(printer.isOpen());
    EXPECT_EQ(libs.tspl->count("PortClose"), 1);
}

TEST_F(DevPrtTest, DrainTakesOnlyWhatWasWaitingWhenItStarted)
{
    bindTspl();
    libs.tspl->replies = {"ab", "cd"};
    // Two replies are queued, but Drain reads only the 2 bytes waiting when it starts, so "cd" is
    // left.
    printer.Drain();
    EXPECT_EQ(libs.tspl->calls, QStringList{"ReadData(2)"});
    EXPECT_EQ(libs.tspl->replies.size(), 1u);
}

TEST_F(DevPrtTest, SendDoWritesTheWholeDoLineOnce)
{
    bindTspl();
    // SendDo returns true on failure: it gives false here and true once WriteData reports
    // LibWriteFailed.
    EXPECT_FALSE(printer.SendDo("reset_bt"));
    EXPECT_EQ(libs.tspl->written, QByteArray("\x1B\x1C\x26\x20\x56\x31\x20"
                                             "do \"reset_bt\"\r\n"));
    EXPECT_EQ(libs.tspl->count("WriteData"), 1);
    libs.tspl->writeStatus = LibWriteFailed;
    EXPECT_TRUE(printer.SendDo("reset_bt"));
}

TEST_F(DevPrtTest, DoActionBracketsTheSendWhenAsked)
{
    bindTspl();
    // The scripted library logs WriteData as upper-case, space-separated hex, so the expected
    // entry is built the same way.
    const QString line = QString::fromLatin1(BuildKvDoLine("wifi_scan").toHex(' ').toUpper());
    // With true, the write is bracketed by PortOpen and PortClose; with false, only the write is
    // made, on whatever port is open.
    EXPECT_FALSE(printer.DoAction(true, "wifi_scan"));
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PortOpen(" + Com + ")", "WriteData(" + line + ")", "PortClose"}));

    libs.tspl->calls.clear();
    EXPECT_FALSE(printer.DoAction(false, "wifi_scan"));
    EXPECT_EQ(libs.tspl->calls, QStringList{"WriteData(" + line + ")"});

    libs.tspl->calls.clear();
    libs.tspl->openStatuses = {LibNoDevice, LibNoDevice};
    // When the open fails, DoAction returns true without writing and shows the open-failure text.
    EXPECT_TRUE(printer.DoAction(true, "wifi_scan"));
    EXPECT_EQ(libs.tspl->count("WriteData"), 0);
    EXPECT_EQ(errorTexts(), QStringList{OpenFailureText(LibNoDevice)});
}

TEST(TDevNewPrt, PortTypeWordsMapToTheirCodes)
{
    const struct {
        const char *word;
        int32_t code;
    } cases[] = {{"USB", 1}, {"COM", 2}, {"LPT", 3}, {"NET", 4}, {"usb", 0}, {"", 0}, {"NET,", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TDevNewPrt::PortTypeCode(c.word), c.code) << c.word;
}
