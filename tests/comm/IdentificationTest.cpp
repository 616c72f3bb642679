// Command-language and firmware identification against the virtual printer over TCP (exact
// wire bytes), with scripted libraries where a library status or buffer must be forced.
#include "comm/Identification.h"
#include "CommTestPeers.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "protocol/ProtocolDetection.h"
#include "support/RealPrinterLibraries.h"
#include "protocol/ProtocolFixture.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Exact bytes expected for the key-value query of "ppl".
const QByteArray PplQuery("\x1B\x1C\x26\x20\x56\x31\x20getval \"ppl\"\r\n");
// Probe bytes; detection must send exactly these and nothing else.
const QByteArray ProbeBytes("\x1B\x1B\x08");
// Version query line as it must appear on the wire.
const QByteArray VersionQuery("ZZZGETVERSION\r\n");

// Our printer library on a virtual printer reached over loopback TCP.
class SimLinkTest : public ::testing::Test {
protected:
    // Scale 1.0 makes waits such as Pause(50) last their full time against the real socket.
    void SetUp() override { SetPauseScale(1.0); }

    // Starts a printer and makes it the bound printer: its descriptor and a TSPL object.
    sim::SimPrinter &start(const sim::Profile &profile)
    {
        // Assigning printer_ destroys the previous virtual printer, so each loop iteration talks
        // to a fresh one.
        printer_ = std::make_unique<sim::SimPrinter>(profile);
        // Port 0 takes any free port, and port() then reports the one chosen.
        EXPECT_TRUE(printer_->listenTcp(QStringLiteral("127.0.0.1"), 0)) << printer_->errorString().toStdString();
        // CurPortDescriptor is set so that calls taking no descriptor, such as
        // FirmwareVersionCheck, reach this printer.
        CurPortDescriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer_->port());
        EXPECT_EQ(Tspl_PrinterCreator(QStringLiteral("Jasper")), LibOk);
        return *printer_;
    }

    static sim::Profile withVersion(const QString &version)
    {
        sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Pine"));
        profile.versionText = version;
        // versionBytes is dereferenced without a check, so only version strings it parses may be
        // passed.
        profile.version = *sim::versionBytes(version);
        return profile;
    }

private:
    // Declared before printer_, so on destruction the virtual printer goes first and the libraries
    // after it.
    RealPrinterLibraries libraries_;
    std::unique_ptr<sim::SimPrinter> printer_;
};

// Comma-bracketed lists: Oak100 is in both and is expected to get the key-value query, while Birch
// and Both are only in the first and get the probe.
const AskedProtocolLists Asked{QStringLiteral(",Oak100,Birch,Both,"), QStringLiteral(",Oak100,")};
// In field order, Ibis gives 1, Acacia 3, Rowan58 0 and Egret 4; Both is in the first two lists
// and gets 3, so the CPCL list is checked before the TSPL one.
const ProtocolModelLists Lists{QStringLiteral(",Ibis,Both,"), QStringLiteral(",Both,Acacia,"),
                               QStringLiteral(",Rowan58,"), QStringLiteral(",Egret,")};

} // namespace

TEST(ProtocolDescription, NamesTheCodesAndNumbersTheRest)
{
    // Codes 0 to 5 have names; any other value, negative included, is printed as its number.
    const std::pair<int, const char *> cases[] = {{0, "Desc:ESC"},  {1, "Desc:TSPL"}, {2, "Desc:STAR"},
                                                  {3, "Desc:CPCL"}, {4, "Desc:ZPL"},  {5, "Desc:EPL"},
                                                  {6, "Desc:6"},    {-1, "Desc:-1"},  {255, "Desc:255"}};
    for (const auto &[code, text] : cases)
        EXPECT_EQ(ProtocolDescription(code), text) << code;
}

TEST(DefaultProtocol, FirstListInCpclTsplEscZplOrderWinsElseTspl)
{
    const std::pair<const char *, int> cases[] = {
        {"Both", 3},  {"Acacia", 3}, {"Ibis", 1}, {"Rowan58", 0},
        {"Egret", 4}, {"Nobody", 1}, {"Ibi", 1},  {"Rowan5", 1}, // no tail matches: the full test only
    };
    for (const auto &[model, code] : cases)
        EXPECT_EQ(DefaultProtocol(model, Lists), code) << model;
}

TEST_F(SimLinkTest, ModelsThatAreNotAskedGetTheirDefaultWithoutIo)
{
    const std::pair<const char *, int> cases[] = {
        {"Acacia", 3}, {"Ibis", 1}, {"Rowan58", 0}, {"Egret", 4}, {"Nobody", 1}};
    sim::Profile answersEverything = sim::Profile::defaultFor(QStringLiteral("Any"));
    // This printer would answer anything, so an empty received buffer shows that unasked models
    // cause no I/O.
    answersEverything.protocol = 0;
    sim::SimPrinter &printer = start(answersEverything);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    for (const auto &[model, code] : cases)
        EXPECT_EQ(DetectProtocol(model, Asked, Lists), code) << model;
    // Gives any stray bytes time to arrive before checking that nothing was received.
    Pause(50);
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST_F(SimLinkTest, KeyValueModelsAreAskedForPplAndTheUpperCasedWordDecides)
{
    struct Case {
        const char *reply; // nullptr: the printer does not know "ppl" and stays silent
        int code;
    };
    // Only tsc and epl, in any case, pick 1 and 5; every other outcome here gives 4, including a
    // trailing space, an unknown word and silence.
    const Case cases[] = {{"tsc", 1}, {"TSC", 1}, {"ZPL", 4},  {"ZPL2", 4},
                          {"epl", 5}, {"dpl", 4}, {"TSC ", 4}, {nullptr, 4}};
    for (const Case &c : cases) {
        sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Oak100"));
        profile.protocol = 3; // the probe would say CPCL: it must not be asked
        if (c.reply)
            profile.values["ppl"] = c.reply;
        else
            profile.values.erase("ppl");
        sim::SimPrinter &printer = start(profile);
        ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
        EXPECT_EQ(DetectProtocol("Oak100", Asked, Lists), c.code) << (c.reply ? c.reply : "(silent)");
        // Exactly one query line goes out, and no probe bytes.
        EXPECT_EQ(printer.received(), PplQuery);
        // Closed before the next start replaces the printer this port points at.
        Tspl_PortClose();
    }
}

TEST_F(SimLinkTest, ProbedModelsGetTheProbeByteUnchanged)
{
    // 2 is no language of ours and 3 no answer of the key-value path: both come back as sent.
    for (const int byte : {0, 1, 2, 3, 4, 5, 0x7F}) {
        sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Birch"));
        profile.protocol = static_cast<quint8>(byte);
        sim::SimPrinter &printer = start(profile);
        ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
        // Every byte comes back as sent, even 0x7F, with no range check.
        EXPECT_EQ(DetectProtocol("Birch", Asked, Lists), byte);
        EXPECT_EQ(printer.received(), ProbeBytes);
        Tspl_PortClose();
    }
}

TEST_F(SimLinkTest, AskingWinsOverTheProtocolListsAndASilentProbeGivesEsc)
{
    sim::SimPrinter &printer = start(sim::Profile::defaultFor(QStringLiteral("Both")));
    // With NoReply the probe gets no answer. Both is in the asked list, so the probe is sent even
    // though Both is also in the protocol lists, and the silence is expected to give ESC (0).
    printer.setFault(sim::Fault::NoReply);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    EXPECT_EQ(DetectProtocol("Both", Asked, Lists), 0);
    EXPECT_EQ(printer.received(), ProbeBytes);
}

TEST_F(SimLinkTest, DetectionUsesTheListsReadFromTheCapabilityFile)
{
    QTemporaryDir files;
    QFile capabilities(files.filePath(QStringLiteral("PrinterTypeList_Label.ini")));
    ASSERT_TRUE(capabilities.open(QIODevice::WriteOnly));
    // The HaveTwoProtocol and GDS keys land in haveTwoProtocol and gds, as the checks below show.
    capabilities.write("[ParameterSet]\nHaveTwoProtocol=,Beech,Birch,\nGDS=,Beech,\n");
    capabilities.close();
    const QString savedFilesPath = AppFilesPath;
    // AppFilesPath is global and must end with a slash, so it is swapped only for the load and
    // restored right after.
    AppFilesPath = files.path() + QLatin1Char('/');
    LoadAskedProtocolLists();
    AppFilesPath = savedFilesPath;
    EXPECT_TRUE(AskedProtocolModels.haveTwoProtocol.contains(QStringLiteral(",Beech,Birch,")));
    EXPECT_TRUE(AskedProtocolModels.gds.contains(QStringLiteral(",Beech,")));

    sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Beech"));
    profile.values["ppl"] = "EPL";
    sim::SimPrinter &printer = start(profile);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    // The one-argument overload uses the loaded lists; Beech is in both, so ppl is asked and EPL
    // gives 5.
    EXPECT_EQ(DetectProtocol("Beech"), 5);
    EXPECT_EQ(printer.received(), PplQuery);
    // Clears the global lists so later tests do not see Beech.
    AskedProtocolModels = {};
}

TEST(FirmwareAtLeast, ComparesPartByPartFromTheMostSignificant)
{
    struct Case {
        QByteArray reply;
        const char *minimum;
        bool atLeast;
    };
    // Reply bytes are compared with the dotted minimum from the left: 1.03.0 is 1,3,0, so 1,2,255
    // is below it and 2,0,0 is above it; short or empty replies fail even against 0.0.0.
    const Case cases[] = {
        {QByteArray("\x01\x00\x00", 3), "1.0.0", true},
        {QByteArray("\x00\xFF\xFF", 3), "1.0.0", false},
        {QByteArray("\x01\x03\x00", 3), "1.03.0", true},
        {QByteArray("\x01\x02\xFF", 3), "1.03.0", false},
        {QByteArray("\x02\x00\x00", 3), "1.03.0", true},
        {QByteArray("\x01\x00\x00", 3), "1", true},        // missing parts of the minimum are 0
        {QByteArray("\x01\x00\x00", 3), "1.0.0.1", false}, // the reply has no fourth part: 0
        {QByteArray("\x01\x00", 2), "0.0.0", false},       // short reply
        {QByteArray(), "0.0.0", false},                    // no reply
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirmwareAtLeast(c.reply, c.minimum), c.atLeast)
            << c.reply.toHex().toStdString() << " vs " << c.minimum;
}

TEST_F(SimLinkTest, FirmwareVersionCheckAsksTheVersionAndClosesThePort)
{
    struct Case {
        const char *version, *minimum;
        bool atLeast;
    };
    const Case cases[] = {{"1.0.0", "1.0.0", true},   {"0.9.9", "1.0.0", false}, {"1.03.0", "1.03.0", true},
                          {"1.2.9", "1.03.0", false}, {"1.3.1", "1.03.0", true}, {"2.0.0", "1.03.0", true},
                          {"1.0.0.5", "1.0.0", true}};
    for (const Case &c : cases) {
        sim::SimPrinter &printer = start(withVersion(c.version));
        EXPECT_EQ(FirmwareVersionCheck(c.minimum), c.atLeast) << c.version << " vs " << c.minimum;
        EXPECT_EQ(printer.received(), VersionQuery);
        // The check must close its port; WaitFor gives the virtual printer up to 2000 ms to see
        // the disconnect.
        EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 2000)) << "port left open";
    }
}

TEST_F(SimLinkTest, AVersionReplyThatIsCutOrMissingMeansOlderFirmware)
{
    for (const sim::Fault fault : {sim::Fault::ShortReply, sim::Fault::NoReply}) {
        sim::SimPrinter &printer = start(withVersion("9.9.9"));
        printer.setFault(fault, 2);
        // A newer 9.9.9 still fails once the reply is cut or missing.
        EXPECT_FALSE(FirmwareVersionCheck("1.0.0")) << sim::faultName(fault).toStdString();
        EXPECT_EQ(printer.received(), VersionQuery);
    }
}

TEST_F(SimLinkTest, SerialNumberComesFromTheOpenTsplPort)
{
    sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Hazel"));
    profile.serialNo = QStringLiteral("TRL00000042");
    profile.values["serial_no"] = "TRL00000042";
    sim::SimPrinter &printer = start(profile);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    // The serial number is read with a getval of serial_no over the already open TSPL port.
    EXPECT_EQ(ReadSerialNumber(), "TRL00000042");
    EXPECT_EQ(printer.received(), QByteArray("\x1B\x1C\x26\x20\x56\x31\x20getval \"serial_no\"\r\n"));
}

TEST_F(SimLinkTest, UsbIdentityOfOurLibraryOrEmptyWhenThereIsNoDevice)
{
    // The USB lookup is pointed at an empty temporary tree, so no real device is found.
    QTemporaryDir emptySysfs;
    ScopedEnv sysfs("TREL_SYSFS_ROOT", emptySysfs.path().toUtf8());
    ScopedEnv device("TREL_USB_DEVICE", emptySysfs.filePath("lp0").toUtf8());
    {
        // An empty TREL_USB_VIDPID gives an empty identity; leaving this scope restores the
        // variable before the next guard sets it.
        ScopedEnv identity("TREL_USB_VIDPID", "");
        EXPECT_EQ(ReadUsbIdentity(), QString());
    }
    ScopedEnv identity("TREL_USB_VIDPID", "VID_F7E1&PID_A001");
    EXPECT_EQ(ReadUsbIdentity(), "VID_F7E1&PID_A001");
}

using ScriptedIdentificationTest = ProtocolTest;

TEST_F(ScriptedIdentificationTest, UsbIdentitySkipsZeroBytesAnywhere)
{
    // Zero bytes at the start and in the middle are dropped, not treated as the end.
    tspl().vidPid = QByteArray("\0VID_F7E1\0&PID\0_A001", 20);
    EXPECT_EQ(ReadUsbIdentity(), "VID_F7E1&PID_A001");
    // 64 bytes with no zero all come back.
    tspl().vidPid = QByteArray(64, 'A'); // a full buffer without any terminator
    EXPECT_EQ(ReadUsbIdentity(), QString(64, 'A'));
}

TEST_F(ScriptedIdentificationTest, SerialNumberRunsToTheFirstZeroOrTheBufferEnd)
{
    tspl().serialNumber = QByteArray("AB\0CD", 5);
    EXPECT_EQ(ReadSerialNumber(), "AB");
    // 40 bytes with no zero come back cut to 32.
    tspl().serialNumber = QByteArray(40, '7');
    EXPECT_EQ(ReadSerialNumber(), QString(32, '7'));
}

TEST_F(ScriptedIdentificationTest, VersionCheckShowsTheStatusFirstWhenTheOpenFailsAndStillCloses)
{
    // A single LibNoDevice open: the box shows the status before the text, no version query is
    // written, and the port is still closed once.
    tspl().openStatuses = {LibNoDevice};
    EXPECT_FALSE(FirmwareVersionCheck("1.0.0"));
    ASSERT_EQ(messages().count(MessageKind::Error), 1);
    const auto box = messages().entries(MessageKind::Error).front();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, QString::number(LibNoDevice) + ":open failed");
    EXPECT_EQ(tspl().count("WriteData"), 0);
    EXPECT_EQ(tspl().count("PortClose"), 1);
    EXPECT_EQ(LastLibStatus, LibNoDevice);
}

TEST_F(ScriptedIdentificationTest, VersionCheckAcceptsABusyPort)
{
    tspl().openStatuses = {LibPortBusy, LibPortBusy}; // still busy after the wrapper's retry
    tspl().replies = {QByteArray("\x01\x00\x00", 3)};
    // A busy port is not an error for the version check: the query is written and the 3-byte reply
    // is read.
    EXPECT_TRUE(FirmwareVersionCheck("1.0.0"));
    EXPECT_EQ(messages().count(MessageKind::Error), 0);
    EXPECT_EQ(dataCalls(), (QStringList{WriteCall(VersionQuery), "ReadData(3)"}));
}
