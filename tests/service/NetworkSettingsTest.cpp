// The Ethernet and RFID exchanges against virtual printers: the exact key-value lines, the
// reply rules, and what bad input and a silent or failing encoder give.
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "service/EthernetSettings.h"
#include "service/RfidSettings.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ServedPrinter.h"
#include "support/ShippedModelData.h"
#include "support/TrelProcess.h"
#include <gtest/gtest.h>

namespace {

QByteArray setval(const QByteArray &key, const QByteArray &value)
{
    // The set line quotes both key and value and is passed through Kv, as every expected byte
    // string here is.
    return Kv("setval \"" + key + "\" \"" + value + "\"");
}

QByteArray getval(const QByteArray &key)
{
    return Kv("getval \"" + key + "\"");
}

TEST(EthernetSettings, AddressPartsAndValues)
{
    EXPECT_EQ(AddressParts("192.168.1.50"), QStringList({"192", "168", "1", "50"}));
    // Below seven characters nothing is split, while "10.20.30", with eight characters and three
    // parts, leaves the fourth part empty.
    EXPECT_EQ(AddressParts("1.2.3."), QStringList(4)); // six characters: nothing
    EXPECT_EQ(AddressParts("10.0.0"), QStringList(4));
    EXPECT_EQ(AddressParts("10.20.30"), QStringList({"10", "20", "30", ""}));
    // Parts are trimmed before joining, and a part that is blank after trimming empties the whole
    // value.
    EXPECT_EQ(AddressValue({"10", " 0", "0", "1 "}), "10.0.0.1");
    EXPECT_EQ(AddressValue({"10", "0", " ", "1"}), "");
    // Returns the first part that is not a number in 0..255; empty parts pass this check.
    EXPECT_EQ(BadAddressPart({"300", "1", "1", "1"}), QString("300"));
    EXPECT_EQ(BadAddressPart({"1a", "1", "1", "1"}), QString("1a"));
    EXPECT_EQ(BadAddressPart({"255", "0", "", "9"}), std::nullopt);
}

TEST(RfidSettings, InputRules)
{
    // A read length must be a number from 1 to 12.
    for (const char *bad : {"0", "13", "x", "", "-1"})
        EXPECT_EQ(RfidReadLength(bad), std::nullopt) << bad;
    EXPECT_EQ(RfidReadLength("12"), 12);
    EXPECT_TRUE(RfidDataValid("0a1B"));
    // Data must be ASCII hex digits in an even count of limited length: 26 digits are too many,
    // and Arabic-Indic digits fail.
    for (const char *bad : {"", "ABC", "GG", "0A1B2C3D4E5F6A7B8C9D0E1F22", "\u0661\u0662"})
        EXPECT_FALSE(RfidDataValid(QString::fromUtf8(bad))) << bad;
    // The byte count is half the digit count; an odd count gives none.
    EXPECT_EQ(RfidInputBytes("ABCD"), 2);
    EXPECT_EQ(RfidInputBytes("ABC"), std::nullopt);
    EXPECT_FALSE(RfidDataKeyAccepted(QLatin1Char('g')));
    // A level above the given maximum is refused, so 150 passes and 151 does not.
    EXPECT_EQ(RfidLevel("151", kRfidPowerMax), std::nullopt);
    EXPECT_EQ(RfidLevel("150", kRfidPowerMax), 150);
}

TEST(RfidSettings, WriteAndReadReplies)
{
    // The two-step acknowledgement: "ok" twice, each ended by a zero byte.
    const QByteArray ok("ok\0ok\0", 6);
    const struct {
        QByteArray reply;
        bool twoStep;
        const char *key;
        const char *data;
    } cases[] = {
        {"A1B2", false, "Lang00010005", "A1B2"},
        {ok + "a1b2", true, "Lang00010005", "a1b2"},
        {ok + "FFFF", true, "Lang00010006", "FFFF"},
        {ok, true, "Lang00010006", ""}, // the acknowledgement alone: sent, nothing read back
        {ok + "error", true, "Lang00010004", ""},
        {QByteArray("NG\0NG\0", 6), false, "Lang00010004", ""},
    };
    // In two-step mode the acknowledgement is stripped and the rest is taken as data. An empty
    // rest still gives the written key, while "error" or an NG reply gives Lang00010004.
    for (const auto &c : cases) {
        const RfidOutcome outcome = RfidWriteAndReadReply(c.reply, "A1B2", c.twoStep);
        EXPECT_EQ(outcome.messageKey, c.key) << c.reply.toHex().constData();
        // A Lang00010004 outcome carries no meaningful data, so its data is not compared.
        if (outcome.messageKey != "Lang00010004") {
            EXPECT_EQ(outcome.data, c.data) << c.reply.toHex().constData();
        }
        // The log shows the answer as it came, the acknowledgement included.
        EXPECT_EQ(outcome.log, QStringList(QString::fromLatin1(c.reply))) << c.reply.toHex().constData();
    }
}

class NetworkExchange : public ::testing::Test {
protected:
    void serve(const QString &model) { ASSERT_TRUE(printer.serve(model)); }

    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    ServedPrinter printer;
};

TEST_F(NetworkExchange, EthernetReadAndWrite)
{
    serve("Osprey");
    const std::optional<EthernetSettings> read = ReadEthernetSettings();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->dhcp);
    EXPECT_TRUE(read->dhcpRead);
    EXPECT_EQ(read->address, QStringList({"192", "168", "1", "20"}));
    // The read asks for DHCP, address, mask and gateway in that order, one getval line each.
    const QByteArray asked = getval("eth_dhcp") + getval("eth_ip") + getval("eth_mask") + getval("eth_gateway");
    EXPECT_EQ(ReceivedBy(*printer, asked.size()), asked);

    // DHCP on: mask and gateway when complete, never the address.
    printer->clearReceived();
    EthernetSettings wanted = *read;
    wanted.address = {"10", "0", "0", "5"};
    wanted.gateway = {"10", "0", "", "1"};
    ASSERT_EQ(WriteEthernetSettings(wanted), EthernetWrite::Written);
    // The gateway lacks its third part, so it is not sent in either write below.
    const QByteArray dhcpOn = setval("eth_dhcp", "on") + setval("eth_mask", "255.255.255.0");
    EXPECT_EQ(ReceivedBy(*printer, dhcpOn.size()), dhcpOn);

    printer->clearReceived();
    wanted.dhcp = false;
    ASSERT_EQ(WriteEthernetSettings(wanted), EthernetWrite::Written);
    // With DHCP off, the address goes out between the DHCP and mask lines.
    const QByteArray dhcpOff = setval("eth_dhcp", "off") + setval("eth_ip", "10.0.0.5") + setval("eth_mask", "255.255.255.0");
    EXPECT_EQ(ReceivedBy(*printer, dhcpOff.size()), dhcpOff);
    // The virtual printer stored the sent value.
    EXPECT_EQ(printer->value("eth_dhcp"), "off");

    // With the printer stopped, the read gives nothing and the write reports the failed open.
    printer->stop();
    EXPECT_FALSE(ReadEthernetSettings());
    EXPECT_EQ(WriteEthernetSettings(wanted), EthernetWrite::OpenFailed);
}

TEST_F(NetworkExchange, RfidWriteReadAndVerify)
{
    serve("Oak100R");
    const RfidGroups groups; // no model lines: only the tag commands
    RfidOutcome written = RfidWriteTag("0A1B2C", groups);
    EXPECT_EQ(written.messageKey, "Lang00010005");
    // A tag write sends the rfid_print action, then CLS, then one rfid_wr line that carries the
    // data.
    const QByteArray writeBytes = Kv("do \"rfid_print\"") + "CLS\r\n" + setval("rfid_wr", "w,h,2,1,0A1B2C");
    EXPECT_EQ(ReceivedBy(*printer, writeBytes.size()), writeBytes);

    printer->clearReceived();
    // Reading 3 bytes returns the six hex digits written just before.
    const RfidOutcome read = RfidReadTag(3, groups);
    EXPECT_EQ(read.messageKey, "Lang00010003");
    EXPECT_EQ(read.data, "0A1B2C");

    RfidGroups printModel;
    // All four model flags are on, so the exchange gains a PRINT before the write, a read-back
    // after it and a CPCL trailer.
    printModel.printPrepare = printModel.printAfter = printModel.cpclHeader = printModel.twoStep = true;
    printer->clearReceived();
    const RfidOutcome verified = RfidWriteAndRead("a1b2", 2, printModel);
    EXPECT_EQ(verified.messageKey, "Lang00010005") << verified.data.toStdString();
    // The read-back asks for the 2 bytes that "a1b2" holds.
    const QByteArray twoStep = Kv("do \"rfid_print\"") + "PRINT\r\n" + setval("rfid_wr", "w,h,2,1,a1b2") +
                               setval("rfid_wr", "r,h,2,1,2") + "! 0 200 200 240 1\r\nPRINT\r\n";
    EXPECT_EQ(ReceivedBy(*printer, twoStep.size()), twoStep);
    // The virtual printer recorded three rfid_print actions across this exchange.
    EXPECT_EQ(printer->actions(), QStringList({"rfid_print", "rfid_print", "rfid_print"}));
}

TEST_F(NetworkExchange, RfidFailuresAndLimits)
{
    serve("Oak100R");
    const RfidGroups groups;
    // Lengths outside 1..12 are refused before anything is sent, as the empty receive log shows.
    EXPECT_EQ(RfidReadTag(13, groups).messageKey, "Lang00010001");
    EXPECT_EQ(RfidReadTag(0, groups).messageKey, "Lang00010001");
    EXPECT_TRUE(printer->received().isEmpty());

    const struct {
        const char *fault;
        const char *readKey;
        const char *writeKey;
    } cases[] = {{"ng", "Lang00010002", "Lang00010004"}, {"error", "Lang00010002", "Lang00010006"}};
    for (const auto &c : cases) {
        // Each simulated fault gives the read failure key, with the error flag set, and its own
        // write key.
        printer->setValue("sim_rfid_fault", c.fault);
        const RfidOutcome read = RfidReadTag(4, groups);
        EXPECT_EQ(read.messageKey, c.readKey) << c.fault;
        EXPECT_TRUE(read.error) << c.fault;
        EXPECT_EQ(RfidWriteTag("00", groups).messageKey, c.writeKey) << c.fault;
    }
    // A tag that never answers: the read fails, the write is left to the printer.
    printer->setValue("sim_rfid_fault", "silent");
    // A silent tag makes the code wait out its pauses, so they run at a twentieth of their length
    // here and go back to full length afterwards.
    SetPauseScale(0.05);
    EXPECT_EQ(RfidReadTag(4, groups).messageKey, "Lang00010002");
    EXPECT_EQ(RfidWriteTag("00", groups).messageKey, "Lang00010006");
    SetPauseScale(1.0);

    printer->setValue("sim_rfid_fault", "");
    printer->clearReceived();
    // The level is sent as one setval line, and the printer acknowledges it.
    EXPECT_EQ(RfidSetLevel("rfid_power_level", 150).messageKey, "Lang00010005");
    EXPECT_EQ(ReceivedBy(*printer, setval("rfid_power_level", "150").size()), setval("rfid_power_level", "150"));
    EXPECT_EQ(RfidCalibrate().messageKey, "Lang00010010");
    RfidGroups withVersion;
    withVersion.version = true;
    // With the version flag on, the parameters include the version along with the stored power and
    // the simulated RSSI.
    const RfidParameters parameters = RfidReadParameters(withVersion);
    EXPECT_EQ(parameters.power, "150");
    EXPECT_EQ(parameters.rssi, "60");
    EXPECT_EQ(parameters.version, "RFID-2.1.0");
}

} // namespace
