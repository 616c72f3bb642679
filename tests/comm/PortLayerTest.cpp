// The port layer's own rules, checked call by call against scripted libraries.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPrinterLibrary.h"
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A TCP descriptor; tests count its opens by the prefix PortOpen(NET, and opens of it are never
// held.
const QString Net = QStringLiteral("NET,192.168.0.33");
// A serial descriptor, the only kind a successful open holds; counted by the prefix PortOpen(COM.
const QString Com = QStringLiteral("COM3,BAUDRATE_115200");

// Resets the port layer on both sides of every test so that no test starts from state another one
// left behind; libs scripts and records each library's calls.
class PortLayerTest : public ::testing::Test {
protected:
    void SetUp() override { PortLayerResetForTests(); }
    void TearDown() override { PortLayerResetForTests(); }

    // Error messages only; the info messages that also get recorded do not count here.
    QStringList errorTexts() const { return messages->texts(MessageKind::Error); }

    ScriptedLibraries libs;
    MessagesRecorder messages;
};

} // namespace

TEST_F(PortLayerTest, ComHoldSkipsTheSecondTsplOpenUntilTheClose)
{
    Tspl_PrinterCreator("Jasper");
    CurPortDescriptor = Com;
    EXPECT_EQ(Tspl_PortOpen(Com), LibOk);
    EXPECT_TRUE(ComHeldOpen);
    // A successful serial open sets the hold, and the next open of the same port returns LibOk
    // without calling the library, so the count stays at one until the close clears it.
    EXPECT_EQ(Tspl_PortOpen(Com), LibOk);
    EXPECT_EQ(libs.tspl->count("PortOpen"), 1);

    Tspl_PortClose();
    EXPECT_FALSE(ComHeldOpen);
    EXPECT_EQ(Tspl_PortOpen(Com), LibOk);
    EXPECT_EQ(libs.tspl->count("PortOpen"), 2);
}

TEST_F(PortLayerTest, OnlyASuccessfulSerialOpenIsHeld)
{
    Tspl_PrinterCreator("Jasper");
    Tspl_PortOpen(Net);
    Tspl_PortOpen(Net);
    EXPECT_FALSE(ComHeldOpen);
    EXPECT_EQ(libs.tspl->count("PortOpen(NET"), 2);

    // The scripted statuses are used one per open; once they run out an open succeeds, as the
    // second serial open shows. A failed serial open leaves no hold, so that second open reaches
    // the library.
    libs.tspl->openStatuses = {LibNoDevice};
    EXPECT_EQ(Tspl_PortOpen(Com), LibNoDevice);
    EXPECT_FALSE(ComHeldOpen);
    EXPECT_EQ(Tspl_PortOpen(Com), LibOk);
    EXPECT_EQ(libs.tspl->count("PortOpen(COM"), 2);
}

// The hold belongs to the serial port that was opened: rebinding to another port between the
// open and the close must not leave it set, or the next serial open would skip a closed port.
TEST_F(PortLayerTest, CloseClearsTheHoldOfTheSerialPortThatWasOpened)
{
    Tspl_PrinterCreator("Jasper");
    Tspl_PortOpen(Com);
    CurPortDescriptor = "USB";
    Tspl_PortClose();
    EXPECT_EQ(libs.tspl->count("PortClose"), 1);
    EXPECT_FALSE(ComHeldOpen);

    Tspl_PortOpen(Com);
    Tspl_PortCloseFor(Com);
    EXPECT_FALSE(ComHeldOpen);
    Tspl_PortOpen(Net);
    CurPortDescriptor = Com;
    // The hold follows the descriptor given to the close: closing the TCP port while the current
    // descriptor names the serial port leaves the hold clear.
    Tspl_PortCloseFor(Net);
    EXPECT_FALSE(ComHeldOpen);
}

TEST_F(PortLayerTest, ANewPrinterObjectClosesThePortOfTheOneItReplaces)
{
    Tspl_PrinterCreator("Jasper");
    CurPortDescriptor = Com;
    Tspl_PortOpen(Com);
    libs.tspl->calls.clear();
    // Creating a second object first closes the old object's port, then creates; the hold goes
    // with that close, so the next serial open reaches the library again, counted from the cleared
    // calls.
    Tspl_PrinterCreator("Oak100");
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PortClose", "PrinterCreator(Oak100)"}));
    EXPECT_FALSE(ComHeldOpen);
    EXPECT_EQ(Tspl_PortOpen(Com), LibOk);
    EXPECT_EQ(libs.tspl->count("PortOpen"), 1);

    libs.esc->calls.clear();
    EscLib().create("Jasper"); // no object yet: nothing to close
    EXPECT_EQ(libs.esc->calls, QStringList{"PrinterCreator(Jasper)"});
}

TEST_F(PortLayerTest, EveryTsplOpenerClosesOnceAndRetriesOnceWhenBusy)
{
    PrinterHandle threadHandle = nullptr;
    TDevBaseTsplTscPrt object;
    const struct {
        const char *name;
        std::function<int32_t()> open;
    } openers[] = {
        {"Tspl_PortOpen", [] { return Tspl_PortOpen(Net); }},
        {"Tspl_PortOpenWith", [&] { return Tspl_PortOpenWith(threadHandle, Net); }},
        {"TDevBaseTsplTscPrt", [&] { return object.PortOpen(Net); }},
    };
    // All three open paths share one rule: a busy status leads to one close and one more open,
    // whose status is returned; any other status returns at once with no retry.
    const struct {
        std::deque<int32_t> statuses;
        int32_t result;
        QStringList calls;
    } cases[] = {
        {{LibPortBusy, LibOk}, LibOk, {"PortOpen(" + Net + ")", "PortClose", "PortOpen(" + Net + ")"}},
        {{LibPortBusy, LibPortBusy}, LibPortBusy, {"PortOpen(" + Net + ")", "PortClose", "PortOpen(" + Net + ")"}},
        {{LibConnectionRefused}, LibConnectionRefused, {"PortOpen(" + Net + ")"}},
        {{LibOk}, LibOk, {"PortOpen(" + Net + ")"}},
    };
    Tspl_PrinterCreator("Jasper");
    // A second object made through the Into variant, held in threadHandle next to the process-wide
    // one.
    Tspl_PrinterCreatorInto(&threadHandle, "Jasper");
    // The class object wraps the same process-wide handle that Tspl_PortOpen uses.
    object.SetHandle(Tspl_GetPrinter());
    for (const auto &opener : openers) {
        for (const auto &c : cases) {
            SCOPED_TRACE(opener.name);
            libs.tspl->calls.clear();
            libs.tspl->openStatuses = c.statuses;
            EXPECT_EQ(opener.open(), c.result);
            EXPECT_EQ(libs.tspl->calls, c.calls);
        }
    }
}

TEST_F(PortLayerTest, OpeningWithoutAPrinterObjectIsMinusSixWithoutTheLibrary)
{
    for (int protocol : {0, 1, 3}) {
        SCOPED_TRACE(protocol);
        ProtocolType = protocol;
        // With no printer object every protocol's open returns LibNoPrinterObject, DevPrt_Open
        // reports false and records that status, and no library sees a PortOpen.
        EXPECT_EQ(PrtLib_PortOpen(Net), LibNoPrinterObject);
        EXPECT_FALSE(DevPrt_Open());
        EXPECT_EQ(LastLibStatus, LibNoPrinterObject);
    }
    // A null handle and an ESC object that was never given a handle fail the same way.
    EXPECT_EQ(Tspl_PortOpenWith(nullptr, Net), LibNoPrinterObject);
    TDevBaseEscPrt escObject;
    EXPECT_EQ(escObject.PortOpen(Net), LibNoPrinterObject);
    for (const auto &lib : {libs.tspl, libs.esc, libs.cpcl})
        EXPECT_EQ(lib->count("PortOpen"), 0);
}

TEST_F(PortLayerTest, ProtocolTypeChoosesTheLibraryForEveryCall)
{
    // ProtocolType 0 routes to ESC, 3 to CPCL, and every other value tried, 2, 4 and 5 included,
    // to TSPL; the other two libraries must see no call at all.
    const struct {
        int protocol;
        ScriptedPrinterLibrary *expected;
    } cases[] = {{0, libs.esc.get()},  {1, libs.tspl.get()}, {3, libs.cpcl.get()},
                 {4, libs.tspl.get()}, {5, libs.tspl.get()}, {2, libs.tspl.get()}};
    // Recorded forms of the calls below: WriteData lists the written bytes in hex, so 'A' shows as
    // 41, and ReadDataEOF lists its four numeric arguments in call order.
    const QStringList allCalls = {"PrinterCreator(M)", "PortOpen(" + Net + ")", "WriteData(41)",
                                  "ReadData(8)",       "ReadDataEOF(0,8,0,13)", "PortClose",
                                  "PrinterDestroy"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol);
        // Reset inside the loop, since each case creates a new printer object for another library.
        PortLayerResetForTests();
        for (const auto &lib : {libs.tspl, libs.esc, libs.cpcl})
            lib->calls.clear();
        ProtocolType = c.protocol;
        // Only the first byte is set to 'A'; the one-byte write sends just that.
        uint8_t buffer[8] = {'A'};
        int32_t count = 0;
        PrtLib_PrinterCreator("M");
        EXPECT_NE(PrtLib_GetPrinter(), nullptr);
        PrtLib_PortOpen(Net);
        PrtLib_WriteData(buffer, 1);
        PrtLib_ReadData(buffer, 8, &count);
        PrtLib_ReadDataEOF(buffer, 0, 8, 0, 13, &count);
        PrtLib_PortClose();
        PrtLib_PrinterDestroy();
        for (const auto &lib : {libs.tspl, libs.esc, libs.cpcl})
            EXPECT_EQ(lib->calls, lib.get() == c.expected ? allCalls : QStringList());
    }
}

TEST_F(PortLayerTest, DevPrtOpenAcceptsBusyButLongBeginDoesNot)
{
    // Busy counts as opened for DevPrt_Open but as a failure for DevPrt_LongBegin; any failure
    // shows the error text OpenFailureText gives for the status, and LastLibStatus keeps it either
    // way.
    const struct {
        int32_t status;
        bool open;
        bool longBegin;
    } cases[] = {
        {LibOk, true, true},
        {LibPortBusy, true, false},
        {LibConnectionRefused, false, false},
    };
    CurPortDescriptor = Net;
    PrtLib_PrinterCreator("Jasper");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        const QStringList expectedBox = {OpenFailureText(c.status)};
        messages->clear();
        // Twice: the TSPL wrapper retries a busy port once.
        libs.tspl->openStatuses = {c.status, c.status};
        EXPECT_EQ(DevPrt_Open(), c.open);
        EXPECT_EQ(LastLibStatus, c.status);
        EXPECT_EQ(errorTexts(), c.open ? QStringList() : expectedBox);

        messages->clear();
        libs.tspl->openStatuses = {c.status, c.status};
        EXPECT_EQ(DevPrt_LongBegin(), c.longBegin);
        EXPECT_EQ(LastLibStatus, c.status);
        EXPECT_TRUE(LongOpen); // a failed begin is cleared by the caller's end too
        EXPECT_EQ(errorTexts(), c.longBegin ? QStringList() : expectedBox);
        libs.tspl->calls.clear();
        // The end closes the port whatever the begin returned, and clears LongOpen.
        DevPrt_LongEnd();
        EXPECT_FALSE(LongOpen);
        EXPECT_EQ(libs.tspl->calls, QStringList{"PortClose"});
    }
    // The failure text ends with the status after a colon, e.g. ":-102" for -102.
    EXPECT_TRUE(OpenFailureText(-102).endsWith(":-102"));
}

TEST_F(PortLayerTest, SecondLongBeginReturnsAtOnceAndEndWithoutBeginDoesNothing)
{
    CurPortDescriptor = Net;
    PrtLib_PrinterCreator("Jasper");
    DevPrt_LongEnd();
    EXPECT_EQ(libs.tspl->count("PortClose"), 0);
    EXPECT_TRUE(DevPrt_LongBegin());
    // A begin while one is already open returns true without opening again; one PortOpen in all.
    EXPECT_TRUE(DevPrt_LongBegin());
    EXPECT_EQ(libs.tspl->count("PortOpen"), 1);
}

TEST_F(PortLayerTest, ReleaseClosesThenDestroysTheCurrentProtocolsObject)
{
    ProtocolType = 3;
    PrtLib_PrinterCreator("Jasper");
    libs.cpcl->calls.clear();
    // Close before destroy, on the library that ProtocolType 3 selects; TSPL stays untouched.
    DevPrt_Release();
    EXPECT_EQ(libs.cpcl->calls, (QStringList{"PortClose", "PrinterDestroy"}));
    EXPECT_TRUE(libs.tspl->calls.isEmpty());
}

TEST_F(PortLayerTest, ReadDataRetryCollectsAFixedSizeReplyThatComesInPieces)
{
    // Each read asks only for what is still missing of the 256 bytes, and reads stop once the
    // total is reached or the tries are used: 200 then 56 fills it in two reads, a lone 200 leaves
    // the second read empty and returns 200 with LibOk, a third try is not spent on a full reply,
    // and 300 waiting bytes are cut to one read of 256.
    const struct {
        std::vector<int> pieces;
        int tries;
        int32_t got;
        QStringList reads;
    } cases[] = {
        {{200, 56}, 2, 256, {"ReadData(256)", "ReadData(56)"}},
        {{200}, 2, 200, {"ReadData(256)", "ReadData(56)"}},
        {{200, 56}, 3, 256, {"ReadData(256)", "ReadData(56)"}},
        {{300}, 2, 256, {"ReadData(256)"}},
    };
    Tspl_PrinterCreator("Jasper");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.got);
        libs.tspl->calls.clear();
        libs.tspl->replies.clear();
        QByteArray sent;
        for (int piece : c.pieces) {
            // Each piece is filled with a letter picked by its offset, 'a' for the first and 's'
            // (200 mod 26 = 18) for the second, so out shows whether the pieces came back in
            // order.
            libs.tspl->replies.push_back(QByteArray(piece, static_cast<char>('a' + sent.size() % 26)));
            sent += libs.tspl->replies.back();
        }
        QByteArray out;
        int32_t got = -1;
        EXPECT_EQ(Tspl_ReadDataRetry(out, 256, &got, 5, c.tries), LibOk);
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(out, sent.left(c.got));
        EXPECT_EQ(libs.tspl->calls, c.reads);
    }
    // What lay beyond the 256 bytes is still there for the next read.
    uint8_t rest[64];
    int32_t count = 0;
    Tspl_ReadData(rest, 64, &count);
    // The last case left 300 - 256 = 44 bytes unread.
    EXPECT_EQ(count, 44);
}

TEST_F(PortLayerTest, ReadDataRetryStopsAtAFailedRead)
{
    Tspl_PrinterCreator("Jasper");
    libs.tspl->readStatus = LibPeerClosed;
    QByteArray out;
    int32_t got = -1;
    // A failed read ends the collection at once: its status comes back, got is 0, and the second
    // try is never made.
    EXPECT_EQ(Tspl_ReadDataRetry(out, 4, &got, 5, 2), LibPeerClosed);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(libs.tspl->count("ReadData"), 1);
}

TEST_F(PortLayerTest, HandleExplicitVariantsLeaveTheProcessWideStateAlone)
{
    PrinterHandle own = nullptr;
    // The handle goes into own; the process-wide printer stays null throughout.
    ASSERT_EQ(Tspl_PrinterCreatorInto(&own, "Jasper"), LibOk);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(Tspl_GetPrinter(), nullptr);
    EXPECT_EQ(Tspl_PortOpenWith(own, Com), LibOk);
    // Opening the serial port twice through a handle reaches the library both times and sets no
    // hold; the hold belongs only to the process-wide path.
    EXPECT_EQ(Tspl_PortOpenWith(own, Com), LibOk);
    EXPECT_FALSE(ComHeldOpen);
    const uint8_t bytes[] = {0x1B, 0x21};
    EXPECT_EQ(Tspl_WriteDataWith(own, bytes, 2), LibOk);
    // The scripted two-byte reply gives count 2 from a read of capacity 8.
    libs.tspl->replies = {"OK"};
    uint8_t reply[8];
    int32_t count = 0;
    EXPECT_EQ(Tspl_ReadDataWith(own, reply, 8, &count), LibOk);
    EXPECT_EQ(count, 2);
    Tspl_PortCloseWith(own);
    Tspl_PrinterDestroyWith(&own);
    EXPECT_EQ(libs.tspl->calls, (QStringList{"PrinterCreator(Jasper)", "PortOpen(" + Com + ")", "PortOpen(" + Com + ")",
                                             "WriteData(1B 21)", "ReadData(8)", "PortClose", "PrinterDestroy"}));
}

TEST_F(PortLayerTest, IdentityReadsGoToTheTsplLibrary)
{
    Tspl_PrinterCreator("Jasper");
    libs.tspl->serialNumber = "SN123";
    libs.tspl->vidPid = "VID_1FC9&PID_2016";
    uint8_t serial[32];
    uint8_t identity[64];
    // Both are copied out as zero-terminated strings from what the TSPL script returns.
    EXPECT_EQ(Tspl_GetSN(serial), LibOk);
    EXPECT_EQ(Tspl_GetVidPid(identity), LibOk);
    EXPECT_STREQ(reinterpret_cast<const char *>(serial), "SN123");
    EXPECT_STREQ(reinterpret_cast<const char *>(identity), "VID_1FC9&PID_2016");
}

TEST(ProtocolDisplayName, NamesTheFourLanguagesAndNumbersTheRest)
{
    // Only 0, 1, 3 and 4 have names; other values, negative ones included, come back as their
    // decimal number, even 2 and 5, which route to TSPL.
    EXPECT_EQ(ProtocolDisplayName(0), "ESC");
    EXPECT_EQ(ProtocolDisplayName(1), "TSPL");
    EXPECT_EQ(ProtocolDisplayName(3), "CPCL");
    EXPECT_EQ(ProtocolDisplayName(4), "ZPL");
    EXPECT_EQ(ProtocolDisplayName(5), "5");
    EXPECT_EQ(ProtocolDisplayName(2), "2");
    EXPECT_EQ(ProtocolDisplayName(-1), "-1");
}
