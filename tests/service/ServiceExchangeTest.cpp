// The service exchanges against virtual printers over loopback: the exact bytes each one sends,
// what it makes of the replies, and what it does with a silent, short, split or flooding
// printer.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "lib/SimPrinter.h"
#include "service/CommandConsole.h"
#include "service/PrinterInformation.h"
#include "service/PrinterStatus.h"
#include "service/ScanTest.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ServedPrinter.h"
#include "support/ShippedModelData.h"
#include "support/TrelProcess.h"
#include <gtest/gtest.h>

namespace {

// Each test builds its own shipped model data, real printer libraries, message recorder and served
// virtual printer, in that member order, and tears them down in reverse, so a printer left stopped
// or faulted ends with its test.
class ServiceExchange : public ::testing::Test {
protected:
    // A virtual printer of the shipped profile, bound as the window binds the selected row.
    void serve(const QString &model) { ASSERT_TRUE(printer.serve(model)); }
    // Plans the reads as the information window would for the model and runs them against the
    // served printer; hasFtnMobile answers false for every capability name, so the plan comes from
    // the model groups alone.
    InformationRead readInformation(const char *model)
    {
        InformationModel info{QString::fromLatin1(model), QString::fromLatin1(model)};
        info.lookups.hasFtnMobile = [](const QString &) { return false; };
        return ReadInformation(PlanInformation(info));
    }

    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    ServedPrinter printer;
};

TEST_F(ServiceExchange, ConsoleSendsThePageBytesAndReadsTheReply)
{
    serve("Oak100");
    ASSERT_TRUE(PortOpenAccepted(OpenConsolePort()));
    const QByteArray request = Kv("getval \"dpi\"");
    // The request goes to hex and back through the console page conversion, so the printer must
    // still receive exactly the Kv bytes.
    const ConsoleBytes page = HexPageBytes(PageToHex(request, {}), {});
    ASSERT_TRUE(page.ok());
    int32_t status = -1;
    // A receive length of 256 with the single-read pause; the served profile answers 203 and the
    // status comes back as LibOk.
    EXPECT_EQ(ConsoleSend(page.bytes, 256, kConsoleSingleReadPauseMs, &status), "203");
    EXPECT_EQ(status, LibOk);
    // A receive length and pause of 0 send without reading, so the reply is empty.
    EXPECT_EQ(ConsoleSend(QByteArray("\x1B\x40", 2), 0, 0), QByteArray());
    CloseConsolePort();
    // Waiting for request.size() + 2 bytes checks that both sends arrived in order with nothing
    // between them.
    EXPECT_EQ(ReceivedBy(*printer, request.size() + 2), request + "\x1B\x40");
}

// A flooding printer fills the receive length and no more; a silent one gives nothing, and the
// read button's two tries end.
TEST_F(ServiceExchange, ConsoleReadsAreBoundedWhateverThePrinterDoes)
{
    serve("Oak100");
    // The printer answers with 4000 bytes of garbage; the read must stop at the 256 asked for.
    printer->setFault(sim::Fault::Garbage, 4000);
    ASSERT_TRUE(PortOpenAccepted(OpenConsolePort()));
    EXPECT_EQ(ConsoleSend(Kv("getval \"dpi\""), 256, kConsoleSingleReadPauseMs).size(), 256);
    CloseConsolePort();

    // Faults are cleared first so the garbage does not stay on beside NoReply.
    printer->clearFaults();
    printer->setFault(sim::Fault::NoReply);
    ASSERT_TRUE(PortOpenAccepted(OpenConsolePort()));
    EXPECT_TRUE(ConsoleSend(Kv("getval \"dpi\""), 16, kConsoleCyclicReadPauseMs).isEmpty());
    // The read button's second try, with the same 16-byte length, also ends empty.
    EXPECT_TRUE(ConsoleReadRetry(16).isEmpty());
    CloseConsolePort();
}

TEST_F(ServiceExchange, DplPrinterReportsItsSetAndSwitches)
{
    serve("Heron");
    // The probe reports DPL active only while the printer's ppl value is dpl, as the tsc case
    // below shows.
    printer->setValue("ppl", "dpl");
    const ConsoleDplProbe probe = ProbeConsoleDpl("Heron");
    EXPECT_TRUE(probe.dpl.active);
    EXPECT_EQ(probe.dpl.set, DplControlSet::Standard);
    EXPECT_FALSE(ProbeConsoleDpl("Oak100").dpl.active); // only the DPL model is asked

    // Drops the probe traffic so the received bytes start with the switch.
    printer->clearReceived();
    ASSERT_TRUE(PortOpenAccepted(OpenConsolePort()));
    EXPECT_EQ(SwitchDplControlSet(DplControlSet::Standard, DplControlSet::Alternate2), LibOk);
    CloseConsolePort();
    // The switch sends its control-set command followed by the reset request, and the virtual
    // printer records the new set in control_codes.
    const QByteArray expected = QByteArray("\x02KcCC2") + Kv("do \"reset_printer\"");
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);
    EXPECT_EQ(printer->value("control_codes"), "alternate-2");

    printer->setValue("ppl", "tsc");
    EXPECT_FALSE(ProbeConsoleDpl("Heron").dpl.active);
    printer->setValue("ppl", "dpl");
    // An empty control_codes leaves the set unanswered: the probe marks the read as failed and
    // leaves set empty.
    printer->setValue("control_codes", "");
    const ConsoleDplProbe unanswered = ProbeConsoleDpl("Heron");
    EXPECT_TRUE(unanswered.readFailed);
    EXPECT_FALSE(unanswered.dpl.set.has_value());
}

TEST_F(ServiceExchange, InformationOfAKeyValuePrinter)
{
    serve("Oak100");
    const InformationRead read = readInformation("Oak100");
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.values.date, "20240115");
    EXPECT_EQ(read.values.length, "25.4m");
    EXPECT_EQ(read.values.version, "2.1.0");
    EXPECT_TRUE(read.values.complete);
    // The three values are asked in date, length, version order, one Kv request each.
    const QByteArray expected =
        Kv("getval \"factory_produce_time\"") + Kv("getval \"mileage\"") + Kv("getval \"version\"");
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);
}

TEST_F(ServiceExchange, InformationOfRawPrinters)
{
    struct Case {
        const char *model;
        QString length, version;
    };
    const Case cases[] = {
        {"Pine", "1 (m)", "V 1.2.0"},
        {"Hazel-L", "3 (m)", "V 1.4.0.Beta2"},
        {"Alder-W", "12.5m", "V 1.4.0"},
        {"Alder-E", "2.54m", "V 1.4.0"},
        {"Alder-BT", "1.5m", "V 1.4.0"},
    };
    // Each model is served in turn before its own read.
    for (const Case &c : cases) {
        serve(c.model);
        const InformationRead read = readInformation(c.model);
        EXPECT_EQ(read.values.length, c.length) << c.model;
        EXPECT_EQ(read.values.version, c.version) << c.model;
        EXPECT_TRUE(read.values.complete) << c.model;
    }
    // Only this last read's bytes are checked: Pine asks two lines of 15 bytes each (13 characters
    // plus CR LF), 30 in all.
    serve("Pine");
    readInformation("Pine");
    EXPECT_EQ(ReceivedBy(*printer, 30), "ZZZGETJOURNEY\r\nZZZGETVERSION\r\n");
}

// Short and unusable replies show the read error (or say the counter is no number) in their row.
TEST_F(ServiceExchange, InformationShowsWhatWentWrongInTheRow)
{
    serve("Pine");
    // Every reply from the printer is cut to 2 bytes.
    printer->setFault(sim::Fault::ShortReply, 2);
    InformationRead read = readInformation("Pine");
    EXPECT_EQ(read.values.version, LangText("_Err_ReadData")); // a version answer of 2 bytes
    EXPECT_EQ(read.values.length, "0 (m)");                    // 00 00 and two missing bytes
    EXPECT_FALSE(read.values.complete);

    serve("Alder");
    // A mileage reply that is no number shows the NotANumber text with lots in place of {0}.
    printer->setValue("mileage", "lots");
    read = readInformation("Alder");
    EXPECT_EQ(read.values.length, LangText("FormPrinterInformation_NotANumber").replace("{0}", "lots"));
    EXPECT_FALSE(read.values.complete);

    serve("Oak100");
    // With no reply both the date and the length rows show the read error.
    printer->setFault(sim::Fault::NoReply);
    read = readInformation("Oak100");
    EXPECT_EQ(read.values.date, LangText("_Err_ReadData"));
    EXPECT_EQ(read.values.length, LangText("_Err_ReadData"));
}

TEST_F(ServiceExchange, StatusReadsTwentyBytes)
{
    serve("Oak100");
    // A status of kPrinterStatusSize bytes with bits 0 and 5 set in byte 17 and bit 4 in byte 18,
    // the same pattern the line test turns into three keys.
    QByteArray status(kPrinterStatusSize, '\0');
    status[17] = char(0x21);
    status[18] = char(0x10);
    printer->setValue("printer_status", QString::fromLatin1(status));
    printer->setFault(sim::Fault::SplitReply, 7); // the rest within the read's pause
    // The first 7 bytes come at once and the rest after 20 ms.
    printer->setSplitPauseMs(20);
    PrinterStatusRead read = ReadPrinterStatus();
    ASSERT_TRUE(read.status.has_value());
    EXPECT_EQ(*read.status, status);
    // 32 is the Kv request's length: the 23-character getval line plus the 9 bytes Kv adds, as the
    // scan trigger's 17 characters becoming 26 shows.
    EXPECT_EQ(ReceivedBy(*printer, 32), Kv("getval \"printer_status\""));
    // A second refresh opens the same printer object again.
    EXPECT_TRUE(ReadPrinterStatus().status.has_value());

    printer->clearFaults();
    // A 3-byte reply still opens the printer but gives no status.
    printer->setFault(sim::Fault::ShortReply, 3);
    read = ReadPrinterStatus();
    EXPECT_TRUE(read.opened);
    EXPECT_FALSE(read.status.has_value());
}

TEST_F(ServiceExchange, UnreachablePrinterOpensNothing)
{
    serve("Oak100");
    // With the virtual printer stopped, the status read, the information read and the console all
    // fail to open.
    printer->stop();
    EXPECT_FALSE(ReadPrinterStatus().opened);
    EXPECT_FALSE(readInformation("Oak100").opened);
    EXPECT_FALSE(PortOpenAccepted(OpenConsolePort()));
}

TEST_F(ServiceExchange, ScanTryPrintsWhatTheScannerRead)
{
    serve("Beech-S");
    const ScanTry scan = RunScanTry(50, 30);
    EXPECT_EQ(scan.lines, QStringList({"A123", "B456"}));
    // The trigger request comes first, then the print job of the two scanned lines at 50 by 30 mm.
    const QByteArray expected = Kv("do \"scan_trigger\"") + ScanPrintJob({"A123", "B456"}, 50, 30);
    // Pins the trigger at 26 bytes so the check on the silent printer below reads exactly that
    // much.
    EXPECT_EQ(Kv("do \"scan_trigger\"").size(), 26);
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);

    serve("Oak100"); // no scanner: every try ends empty and prints nothing
    const ScanTry silent = RunScanTry(50, 30);
    EXPECT_FALSE(silent.scanned());
    // Only the trigger arrives; no print job follows an empty scan.
    EXPECT_EQ(ReceivedBy(*printer, 26), Kv("do \"scan_trigger\""));
}

} // namespace
