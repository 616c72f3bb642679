// The firmware routes against the virtual printer over loopback: the bytes on the wire, the
// image and package the printer stored, and every way the printer or the link can fail.
#include "support/PackageBytes.h"
#include "core/Pause.h"
#include "core/UserFiles.h"
#include "lang/LangFixture.h"
#include "lib/SimPrinter.h"
#include "support/RealPrinterLibraries.h"
#include "transfer/FirmwareRoutes.h"
#include <QFile>
#include <QThread>

namespace {

// Runs the packet, package and boot-mode firmware routes against a SimPrinter on a loopback port,
// checking the wire bytes, what the printer kept and the result texts from the language file
// written in SetUp. Each update builds its own FirmwarePort while the fixture's TransferState
// lives on, so packetsSent after a call reflects that call. Faults on the printer stay set until
// clearFaults, which is why loops clear them before setting their own. PauseScale shortens the
// routes' waits where a fault makes them sit through long polls. The three byte strings are lines
// the routes send before their data and share one prefix.
const QByteArray PackLengthRequest = QByteArray::fromHex("1B1C2620563120") + "getval \"pack_length\"\r\n";
const QByteArray OtaLine = QByteArray::fromHex("1B1C2620563120") + "do \"ota\"\r\n";
const QByteArray DfuLine = QByteArray::fromHex("1B1C2620563120") + "do \"dfu\"\r\n";

// Deterministic data: byte i is (i*13 + seed + i/255) & 0xFF, e.g. 5, 18, 31 for seed 5; the i/255
// term shifts the pattern every 255 bytes so it does not repeat every 256.
QByteArray Pattern(int size, int seed = 5)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed + i / 255) & 0xFF);
    return bytes;
}

// Restores real-time waits after a test that shortened them.
struct PauseScale {
    // Scales the routes' pauses while the object lives; the destructor restores the scale even
    // when an ASSERT leaves the test early.
    explicit PauseScale(double factor) { SetPauseScale(factor); }
    ~PauseScale() { SetPauseScale(1.0); }
};

class FirmwareUpdate : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        LangID = QStringLiteral("1033");
        // Maps each message key the routes use to a short word so result texts compare exactly;
        // {1} and {2} take the tool path and the option file path.
        writeLanguageFile(QStringLiteral("[1033]\nFormDFU_Hazel_ErrIO=FirmwareIO\nFormGDL_ErrIO=IO\n_Err_ReadData=NoData\n"
                                         "_DownloadSuccess=Done\nmsgRP=Restart\n_Err_OpenPort=NoPort\n"
                                         "FormGDL_err_Type=Type\nFormGDL_err_Head=Head\nFormGDL_err_Crc=Crc\n"
                                         "FormGDL_err_Storage =Storage\nFormGDL_err_StorageCheck=Check\nFormGDL_err_Name=Name\n"
                                         "_Err_DfuToolMissing=NoTool {1} DfuTool {2}\n"));
        // 1024-byte packets and a 300 ms OTA restart, the sizes and waits the tests below are
        // written for.
        printer.setFirmwarePacketSize(1024);
        printer.setOtaRestartMs(300);
        // Port 0 lets the system choose; the descriptor then carries the chosen port.
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }

    FirmwareResult updateByPackets(const QByteArray &image, PacketRoutePlan plan = {})
    {
        // A new port per update, while state is shared so the test can read packetsSent
        // afterwards.
        FirmwarePort port(descriptor, false);
        return RunPacketUpdate(port, plan, image, state);
    }

    FirmwareResult updateByPackage(const QByteArray &package)
    {
        FirmwarePort port(descriptor, false);
        // The package is parsed here and handed over with its raw bytes, which the printer must
        // receive unchanged, as the two-part test checks.
        return RunPackageUpdate(port, package, ParseUpdatePackage(package), state);
    }

    RealPrinterLibraries libraries;
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Hazel"))};
    QString descriptor;
    TransferState state;
};

TEST_F(FirmwareUpdate, PacketsOfKAndKPlusOneBytesStoreTheImageByteForByte)
{
    // 3072 bytes fill exactly three packets; 3073 need a fourth that carries one byte.
    for (const int size : {3 * 1024, 3 * 1024 + 1}) {
        printer.clearReceived();
        QByteArray image = Pattern(size);
        // A fixed last byte lets the exact bytes of the one-byte last packet be written out below.
        image[size - 1] = '\x41';
        const FirmwareResult result = updateByPackets(image);
        EXPECT_EQ(result.outcome, FirmwareOutcome::Updated) << size;
        EXPECT_EQ(printer.firmwareImage(), image) << size;
        // The ceiling of size / 1024: 3 for 3072 bytes, 4 for 3073.
        EXPECT_EQ(state.packetsSent, size / 1024 + (size % 1024 ? 1 : 0)) << size;
        const QByteArray wire = printer.received();
        // The route first asks for the packet size and only then sends its first packet line.
        EXPECT_TRUE(wire.startsWith(PackLengthRequest + OtaLine + QByteArray::fromHex("00000000 00040000"))) << size;
        // OtaLine goes before every packet, so for 3072 bytes exactly three of them show that no
        // empty fourth packet followed.
        if (size % 1024)
            EXPECT_TRUE(wire.endsWith(OtaLine + QByteArray::fromHex("000C0000 01000000 F98E24FE 41")))
                << "the last packet carries one byte and its CRC";
        else
            EXPECT_EQ(wire.count(OtaLine), 3) << "no empty packet after k whole ones";
    }
}

TEST_F(FirmwareUpdate, EachWayIntoUpdateModeReachesThePrinterBeforeThePackets)
{
    // The printer's restart waits are long; a quarter still leaves the virtual printer's
    // 300 ms restart a margin on a loaded machine.
    const PauseScale faster(0.25);
    struct Case {
        UpdateModeEntry entry;
        QString action;
        int connections;
    } cases[] = {
        {UpdateModeEntry::WifiOta, "wifi_enter_ota", 2},
        {UpdateModeEntry::Ota, "enter_ota", 3},
        {UpdateModeEntry::RawBytes, "update-mode-bytes", 3},
    };
    const QByteArray image = Pattern(1500);
    // The count carries over so each case's difference is measured from where the previous case
    // ended.
    int connections = printer.connections();
    for (const Case &c : cases) {
        printer.clearActions();
        EXPECT_TRUE(updateByPackets(image, {c.entry}).succeeded()) << c.action.toStdString();
        EXPECT_EQ(printer.actions(), QStringList{c.action});
        EXPECT_EQ(printer.firmwareImage(), image) << c.action.toStdString();
        // The way into update mode decides how many connections the route opens: two for WifiOta,
        // three for the other two.
        EXPECT_EQ(printer.connections() - connections, c.connections) << c.action.toStdString();
        connections = printer.connections();
    }
}

TEST_F(FirmwareUpdate, AnUnusablePacketSizeStopsBeforeAnyPacket)
{
    struct Case {
        const char *what;
        std::function<void()> fault;
    } cases[] = {
        {"3 bytes", [&] { printer.setFault(sim::Fault::ShortReply, 3); }},
        {"size 0", [&] { printer.setFirmwarePacketSize(0); }},
        {"silent", [&] { printer.setFault(sim::Fault::NoReply); }},
    };
    // Faults and packet size are reset per case so each fault acts alone.
    for (const Case &c : cases) {
        printer.clearFaults();
        printer.setFirmwarePacketSize(1024);
        printer.clearReceived();
        c.fault();
        const FirmwareResult result = updateByPackets(Pattern(2000));
        EXPECT_EQ(result.outcome, FirmwareOutcome::LinkFailed) << c.what;
        EXPECT_EQ(PacketFailureText(result), "FirmwareIO") << c.what;
        // Nothing follows the packet-size question: a short, zero or missing answer stops the
        // route before its first packet.
        EXPECT_EQ(printer.received(), PackLengthRequest) << c.what;
    }
}

TEST_F(FirmwareUpdate, APacketFailureIsNeverReportedAsAnUpdate)
{
    const PauseScale faster(0.05); // the last reply is read 30 times
    struct Case {
        const char *what;
        sim::Fault fault;
        int n;
        qsizetype stored; // what the printer kept
    } cases[] = {
        {"bad CRC on the second packet", sim::Fault::AckStatus, 1, 2048},
        {"no reply", sim::Fault::AckNone, 0, 3000},
        {"disconnect at the second packet", sim::Fault::AckDisconnect, 1, 2048},
        {"link drops mid-packet", sim::Fault::DisconnectAfter, 1500, 1024},
    };
    // Pattern(3000) makes packets of 1024, 1024 and 952 bytes, so the stored bounds are whole
    // packets or the full image.
    for (const Case &c : cases) {
        printer.clearFaults();
        printer.setFault(c.fault, c.n);
        const FirmwareResult result = updateByPackets(Pattern(3000));
        EXPECT_NE(result.outcome, FirmwareOutcome::Updated) << c.what;
        EXPECT_EQ(PacketFailureText(result), "FirmwareIO") << c.what;
        // At most the listed bytes reach the image; a link dropping inside the second packet
        // leaves no more than the first.
        EXPECT_LE(printer.firmwareImage().size(), c.stored) << c.what;
    }
}

// A printer that sends every reply twice: the copy waiting on the line never stands for the
// answer to the next packet, so the refused last packet fails the update, while an echoing
// printer that accepts everything is still updated.
TEST_F(FirmwareUpdate, ARepeatedPacketReplyNeverAnswersTheNextPacket)
{
    const QByteArray image = Pattern(8 * 1024);
    // Every reply arrives twice; with all of them accepting, the eight 1024-byte packets still end
    // in Updated.
    printer.setFault(sim::Fault::Repeat);
    EXPECT_EQ(updateByPackets(image).outcome, FirmwareOutcome::Updated);
    EXPECT_EQ(printer.firmwareImage(), image);
    EXPECT_EQ(state.packetsSent, 8);

    // Repeat stays set; AckStatus 7 refuses the packet at index 7, the eighth and last one.
    printer.setFault(sim::Fault::AckStatus, 7);
    const FirmwareResult refused = updateByPackets(image);
    EXPECT_EQ(refused.outcome, FirmwareOutcome::Refused);
    EXPECT_EQ(state.packetsSent, 7) << "the first seven packets were accepted, the last refused";
}

TEST_F(FirmwareUpdate, SlowSplitTricklingAndFloodedRepliesStillUpdate)
{
    struct Case {
        const char *what;
        std::function<void()> shape;
    } cases[] = {
        {"split", [&] { printer.setFault(sim::Fault::SplitReply, 3); }},
        {"trickling", [&] { printer.setBytesPerSecond(200); }},
        {"slow", [&] { printer.setFault(sim::Fault::AckSlow, 300); }},
        {"flooding after each reply", [&] { printer.setFault(sim::Fault::Garbage, 8); }},
    };
    for (const Case &c : cases) {
        printer.clearFaults();
        printer.setBytesPerSecond(0);
        printer.setSplitPauseMs(20); // within the packet size's 50 ms, which the printer must keep
        c.shape();
        // 2100 bytes, so three packets with a short last one under every reply shape.
        const QByteArray image = Pattern(2100);
        EXPECT_TRUE(updateByPackets(image).succeeded()) << c.what;
        EXPECT_EQ(printer.firmwareImage(), image) << c.what;
    }
}

TEST_F(FirmwareUpdate, CancelStopsBetweenPackets)
{
    printer.setFault(sim::Fault::AckSlow, 100);
    const QByteArray image = Pattern(20 * 1024);
    FirmwarePort port(descriptor, false);
    // The update runs in the worker while this thread waits for two packets and then raises the
    // cancel.
    TransferWorker<FirmwareResult> worker;
    worker.start(state, [&] { return RunPacketUpdate(port, {}, image, state); });
    // Also ends when the worker has finished, so a route that ends early does not leave this loop
    // waiting forever.
    while (state.packetsSent < 2 && !worker.finished())
        QThread::msleep(5);
    state.cancel.raise();
    EXPECT_EQ(worker.wait().outcome, FirmwareOutcome::Cancelled);
    EXPECT_LT(printer.firmwareImage().size(), image.size());
    // Two packets had gone out before the cancel, so at least 2048 bytes were stored.
    EXPECT_TRUE(printer.firmwareImage().size() >= 2 * 1024);
}

TEST_F(FirmwareUpdate, TwoPartPackageIsStoredPartByPart)
{
    // boot at 1500 bytes needs two packets, app at 3072 bytes three.
    const QByteArray boot = Pattern(1500, 1), app = Pattern(3 * 1024, 2);
    const QByteArray package = PackagePartBytes("boot", 1, boot) + PackagePartBytes("app", 2, app);
    const FirmwareResult result = updateByPackage(package);
    ASSERT_EQ(result.outcome, FirmwareOutcome::Updated);
    EXPECT_EQ(PackageResultText(result, QStringLiteral("Hazel")), "Done");
    const std::vector<sim::ReceivedPart> parts = printer.packageParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "boot");
    EXPECT_EQ(parts[0].data, boot);
    EXPECT_EQ(parts[1].name, "app");
    EXPECT_EQ(parts[1].type, 2u);
    EXPECT_EQ(parts[1].data, app) << "the second part's data is sent in full after its header";
    EXPECT_EQ(printer.received(), DfuLine + package) << "do \"dfu\", then the package as it stands";
    // Two part headers, then 2 data packets for boot and 3 for app.
    EXPECT_EQ(state.packetsSent, 2 + 2 + 3);
    EXPECT_EQ(printer.packagesAccepted(), 1);
}

TEST_F(FirmwareUpdate, PartRefusalsAndFinalStatusFailuresSayWhy)
{
    const PauseScale faster(0.01); // a missing final status is polled 101 times a second apart
    const QByteArray package = PackagePartBytes("boot", 1, Pattern(100)) + PackagePartBytes("app", 2, Pattern(2000));
    // Indexed by status - 1: status 1 gives Type, status 6 gives Name.
    const char *texts[] = {"Type", "Head", "Crc", "Storage", "Check", "Name"};
    for (int status = 1; status <= 6; ++status) {
        printer.clearFaults();
        // The third argument 1 makes the refusal hit the second part, whose data is checked to be
        // empty below.
        printer.setFault(sim::Fault::PartStatus, status, 1);
        const FirmwareResult result = updateByPackage(package);
        EXPECT_EQ(result.outcome, FirmwareOutcome::Refused) << status;
        EXPECT_EQ(PackageResultText(result, {}), texts[status - 1]);
        ASSERT_EQ(printer.packageParts().size(), 2u) << status;
        EXPECT_TRUE(printer.packageParts()[1].data.isEmpty()) << "no data after a refused header";
    }
    struct Case {
        const char *what;
        sim::Fault fault;
        int n;
        QStringList texts; // a write into a dropped link may still be taken by the system
    } finals[] = {
        {"no final status", sim::Fault::FinalNone, 0, {"NoData"}},
        {"final status 5", sim::Fault::FinalStatus, 5, {"Check"}},
        {"link drops in a part", sim::Fault::DisconnectAfter, 600, {"IO", "NoData"}},
        {"no header status", sim::Fault::NoReply, 0, {"NoData"}},
    };
    for (const Case &c : finals) {
        printer.clearFaults();
        printer.setFault(c.fault, c.n);
        const FirmwareResult result = updateByPackage(package);
        EXPECT_FALSE(result.succeeded()) << c.what;
        EXPECT_TRUE(c.texts.contains(PackageResultText(result, {}))) << c.what;
    }
}

// A printer that answers every part header with 00 00: the second zero waits on the line, and
// only the printer's own final status decides, whether it refuses, never answers or closes.
TEST_F(FirmwareUpdate, OnlyTheFinalStatusOfAnEchoingPrinterDecides)
{
    const PauseScale faster(0.01); // a missing final status is polled 101 times a second apart
    const QByteArray package = PackagePartBytes("boot", 1, Pattern(100)) + PackagePartBytes("app", 2, Pattern(2000));
    struct Case {
        const char *what;
        std::function<void()> fault;
        FirmwareOutcome outcome;
        int status;
    } cases[] = {
        {"accepts", [] {}, FirmwareOutcome::Updated, 0},
        {"refuses with 5", [&] { printer.setFault(sim::Fault::FinalStatus, 5); }, FirmwareOutcome::Refused, 5},
        {"never answers", [&] { printer.setFault(sim::Fault::FinalNone); }, FirmwareOutcome::NoStatus, 0},
        {"closes after the package", [&] { printer.setFault(sim::Fault::DisconnectAfter, int(package.size())); },
         FirmwareOutcome::NoStatus, 0},
    };
    for (const Case &c : cases) {
        printer.clearFaults();
        // Repeat is set in every case, with the case's own final fault on top.
        printer.setFault(sim::Fault::Repeat);
        c.fault();
        const FirmwareResult result = updateByPackage(package);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // status carries the printer's final status: 5 for the refusal, 0 where none arrives.
        EXPECT_EQ(result.status, c.status) << c.what;
    }
}

TEST_F(FirmwareUpdate, BootModeLooksForTheProgramBeforeTheCommandGoesOut)
{
    FirmwarePort port(descriptor, false);
    // Without FWUpdate/dfu-update-tool under AppPath the route returns ToolMissing and the printer
    // must see no action.
    const FirmwareResult missing = RunBootModeUpdate(port, "ZZZDFUMODE\r\n");
    EXPECT_EQ(missing.outcome, FirmwareOutcome::ToolMissing);
    EXPECT_EQ(BootModeFailureText(missing),
              "NoTool " + QDir::toNativeSeparators(AppPath + "FWUpdate/dfu-update-tool") + " DfuTool " +
                  QDir::toNativeSeparators(OptionIniPath()));
    // Gives a command that was sent time to arrive before the check that none did.
    QThread::msleep(100);
    EXPECT_TRUE(printer.actions().isEmpty()) << "a printer in boot mode without the program is stranded";

    ASSERT_TRUE(QDir(AppPath).mkpath("FWUpdate"));
    const QString started = AppPath + "started";
    QFile tool(AppPath + "FWUpdate/dfu-update-tool");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // A shell script that writes its argument count into the file started, so the test learns both
    // that it ran and with what.
    tool.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(started).toUtf8());
    tool.close();
    // The owner's execute bit lets the script be started as a program.
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    EXPECT_TRUE(RunBootModeUpdate(port, QByteArray::fromHex("1D7555AA")).succeeded());
    // Polls up to 200 × 10 ms = 2 s, since the program may write its file after the route has
    // returned.
    for (int i = 0; i < 200 && !QFile::exists(started); ++i)
        QThread::msleep(10);
    QFile arguments(started);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "0\n") << "started without arguments";
    // The bytes handed to the route reached the printer, which logs them as the raw update-mode
    // action.
    EXPECT_EQ(printer.actions(), QStringList{"update-mode-bytes"});
}

} // namespace
