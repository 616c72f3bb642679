// The WiFi tab of the Alder form: the scan reply parser on a table of replies, the tab's
// frames against a virtual Alder-W (station and access-point sets, the DHCP rule), the name
// kept across a mode change, the 32-byte limit, and a scan on the wire.
#include "comm/ReadingSequence.h"
#include "core/Pause.h"
#include "lang/LangText.h"
#include "params/FormParaSet_Alder.h"
#include "params/KvFormFixture.h"
#include "params/WifiScan.h"
#include "protocol/KeyFrames.h"

namespace {

QByteArray Get(int id, int length)
{
    // Every frame in these tests passes 1 as the first argument, the same first argument the key
    // check at the end of the access-point test uses.
    return BuildGetKeyFrame(1, static_cast<uint16_t>(id), length);
}

QByteArray Set(int id, const QByteArray &value)
{
    return BuildSetKeyFrame(1, static_cast<uint16_t>(id), value);
}

QByteArray Text32(const QByteArray &text)
{
    // Pads with zero bytes to the 32-byte length used to read and write the name and password
    // keys. leftJustified does not shorten longer text.
    return text.leftJustified(32, '\0');
}

TEST(WifiScanReply, NetworksAreTakenOnlyFromWholeLines)
{
    const QByteArray cafe = QStringLiteral("Café Ü").toUtf8();
    struct Case {
        const char *what;
        QByteArray reply;
        std::vector<WifiNetwork> networks;
    };
    // A line counts only when SSID, AUTH and RSSI come in that order with a non-empty name and
    // authentication. A complete last line without a newline still counts. Unmatched lines are
    // skipped rather than failing the reply, and invalid UTF-8 becomes replacement characters.
    const std::vector<Case> cases{
        {"one line", "[SSID]:Office [AUTH]:WPA2 [RSSI]:-60", {{"Office", "WPA2", "-60"}}},
        {"spaces in a name, CR LF", "[SSID]:Guest Wifi [AUTH]:OPEN [RSSI]:-72\r\n", {{"Guest Wifi", "OPEN", "-72"}}},
        {"UTF-8 name", "[SSID]:" + cafe + " [AUTH]:WPA2 [RSSI]:-80\n", {{QStringLiteral("Café Ü"), "WPA2", "-80"}}},
        {"empty name", "[SSID]: [AUTH]:WPA2 [RSSI]:-60\n[SSID]:B [AUTH]:WEP [RSSI]:-1", {{"B", "WEP", "-1"}}},
        {"empty authentication", "[SSID]:A [AUTH]: [RSSI]:-60\n", {}},
        {"markers out of order", "[AUTH]:WPA2 [SSID]:A [RSSI]:-60\n[SSID]:A [RSSI]:-60 [AUTH]:WPA2\n", {}},
        {"junk lines", "OK\n\x01\x02garbage\n[SSID]:A [AUTH]:WPA [RSSI]:-3\n[SSID]:half", {{"A", "WPA", "-3"}}},
        {"invalid UTF-8 stays a line of its own", "[SSID]:\xff\xfe [AUTH]:WPA2 [RSSI]:-9\n[SSID]:C [AUTH]:W [RSSI]:-2",
         {{QStringLiteral("\uFFFD\uFFFD"), "WPA2", "-9"}, {"C", "W", "-2"}}},
    };
    for (const Case &c : cases) {
        const auto networks = ParseWifiScanReply(c.reply);
        ASSERT_TRUE(networks) << c.what;
        EXPECT_EQ(*networks, c.networks) << c.what;
    }
    // A reply of five bytes or fewer gives no list at all, which is different from an empty list.
    EXPECT_FALSE(ParseWifiScanReply("OK\r\n")) << "five bytes or fewer are no list";

    QByteArray longReply;
    // Builds more than 2100 bytes of numbered lines, so the reply runs past kWifiScanReplyLimit.
    // Only whole lines inside the limit, plus possibly the cut one, may be returned.
    for (int i = 0; longReply.size() <= 2100; ++i)
        longReply += QStringLiteral("[SSID]:Net%1 [AUTH]:WPA2 [RSSI]:-50\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    const auto cut = ParseWifiScanReply(longReply);
    ASSERT_TRUE(cut);
    const qsizetype whole = longReply.left(kWifiScanReplyLimit).count('\n');
    // The line cut at the limit still parses when its level's first digits arrived.
    EXPECT_GE(cut->size(), size_t(whole));
    EXPECT_LE(cut->size(), size_t(whole + 1));
}

class WifiSettingsTest : public KvFormFixture {
protected:
    std::unique_ptr<AlderForm> readForm()
    {
        auto form = openForm<AlderForm>(QStringLiteral("Alder-W"));
        // EXPECT rather than ASSERT, because a fatal assertion cannot return a form from a helper
        // that returns a value.
        EXPECT_TRUE(form->read());
        return form;
    }
};

TEST_F(WifiSettingsTest, StationSettingsAreReadAndTheSetOfTheChosenModeWritten)
{
    start(QStringLiteral("Alder-W"));
    auto form = readForm();
    // The WiFi part reads keys in a fixed order and asks wifi_version as a key-value line in the
    // middle. Four other keys are read ahead of it.
    const QByteArray wifi = Get(0x78, 1) + Get(0x82, 1) + Get(0x84, 1) + Kv("getval \"wifi_version\"") + Get(0x93, 6) +
                            Get(0x79, 1) + Get(0x7C, 32) + Get(0x7D, 32) + Get(0x81, 4) + Get(0x86, 4) + Get(0x85, 4);
    const QByteArray before = Get(0xCE, 1) + Get(0xF1, 1) + Get(0xCB, 1) + Get(0xCA, 1);
    EXPECT_TRUE(received(1).startsWith(before + wifi)) << received(1).toHex(' ').toStdString();
    // The names come zero-padded to 32 bytes and are taken whole, so no padding is left on the
    // line to pass for a late reply: the read ran once, in adaptive timing.
    EXPECT_EQ(printer->received().count(Get(0x7C, 32)), 1);
    EXPECT_FALSE(StrictTimingForPrinter());
    EXPECT_TRUE(form->stationMode());
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ssid")), "Office");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_password")), "sta-secret");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_mac")), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_version")), "W1.2.0");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ap_password")), "ON");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ip")), "192.168.1.50");
    EXPECT_TRUE(form->state(QStringLiteral("wifi_ip")).enabled);

    // DHCP on: the addresses are left alone.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_dhcp"), QStringLiteral("ON")));
    EXPECT_FALSE(form->state(QStringLiteral("wifi_ip")).enabled);
    printer->clearReceived();
    form->write();
    // In station mode the mode key takes 2, and the name and password go to 0x7C and 0x7D.
    const QByteArray written = Set(0x78, "\x02") + Set(0x82, "\x01") + Set(0x84, "\x01") + Set(0x79, "\x03") +
                               Set(0x7C, Text32("Office")) + Set(0x7D, Text32("sta-secret"));
    const QByteArray all = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(all.contains(written)) << all.toHex(' ').toStdString();
    for (const int address : {0x81, 0x86, 0x85, 0x80, 0x9B, 0x9A})
        EXPECT_FALSE(all.contains(Set(address, {}).left(18))) << address;
}

TEST_F(WifiSettingsTest, TheNameStaysWhenTheModeChangesAndGoesToTheAccessPointSet)
{
    start(QStringLiteral("Alder-W"));
    auto form = readForm();
    // In access-point mode the mode key takes 1 and the DHCP key takes 0. The name and password go
    // to 0x7A and 0x7B, and the three addresses go out as four raw bytes each.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_mode"), QStringLiteral("AP")));
    EXPECT_FALSE(form->stationMode());
    EXPECT_EQ(form->rememberedWifiName(), "Office");
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ssid")), "Office");
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_password"), QStringLiteral("new-pass")));
    printer->clearReceived();
    form->write();
    const QByteArray written = Set(0x78, "\x01") + Set(0x82, QByteArray(1, '\0')) + Set(0x84, "\x01") +
                               Set(0x79, "\x03") + Set(0x7A, Text32("Office")) + Set(0x7B, Text32("new-pass")) +
                               Set(0x80, QByteArray::fromHex("c0a80132")) + Set(0x9B, QByteArray::fromHex("ffffff00")) +
                               Set(0x9A, QByteArray::fromHex("c0a80101"));
    const QByteArray all = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(all.contains(written)) << all.toHex(' ').toStdString();
    // The simulated module stored the remembered name under its access-point key.
    EXPECT_EQ(printer->key(1, 0x7A), Text32("Office"));
}

TEST_F(WifiSettingsTest, NamesLongerThanTheModuleKeepsAreRefused)
{
    start(QStringLiteral("Alder-W"));
    auto form = readForm();
    // The limit counts UTF-8 bytes, not characters. Here 33 ASCII bytes return true, meaning
    // refused.
    EXPECT_TRUE(form->setFromUser(QStringLiteral("wifi_ssid"), QString(33, QLatin1Char('a'))));
    // Eleven of these characters make 33 bytes. The call returns false but leaves the
    // "_Err_WifiTextLen" refusal text. Ten characters, 30 bytes, clear it.
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_ssid"), QString(11, QChar(0x7F51)))); // 33 bytes in UTF-8
    EXPECT_EQ(form->refusal(), "_Err_WifiTextLen");
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_ssid"), QString(10, QChar(0x7F51))));
    EXPECT_EQ(form->refusal(), QString());
}

TEST_F(WifiSettingsTest, AScanAsksTheModuleAndFillsTheNameList)
{
    start(QStringLiteral("Alder-W"));
    auto form = readForm();
    // Pauses run at 5% of their length and are restored before any ASSERT can leave the test
    // early.
    SetPauseScale(0.05);
    printer->clearReceived();
    const WifiScanResult scan = ScanWifiNetworks(connection);
    SetPauseScale(1.0);
    ASSERT_TRUE(scan.opened);
    // The scan sends only the wifi_scan line.
    EXPECT_EQ(printer->received(), DoLine("wifi_scan"));
    const auto networks = ParseWifiScanReply(scan.reply);
    ASSERT_TRUE(networks);
    ASSERT_EQ(networks->size(), 3u);
    EXPECT_EQ((*networks)[2].ssid, QStringLiteral("Café Ü"));

    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_ssid"), QStringLiteral("Guest Wifi")));
    // takeScan replaces the name list with the scanned names, in reply order, and keeps a typed
    // name that appears among them. A name that is not in the scan leaves the field empty.
    form->takeScan(*networks);
    EXPECT_EQ(form->state(QStringLiteral("wifi_ssid")).choice.items,
              QStringList({"Office", "Guest Wifi", QStringLiteral("Café Ü")}));
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ssid")), "Guest Wifi");
    ASSERT_FALSE(form->setFromUser(QStringLiteral("wifi_ssid"), QStringLiteral("Elsewhere")));
    form->takeScan(*networks);
    EXPECT_EQ(form->displayValue(QStringLiteral("wifi_ssid")), QString());
}

TEST_F(WifiSettingsTest, AScanThatGetsNoAnswerChangesNothing)
{
    start(QStringLiteral("Alder-W"));
    printer->setFault(sim::Fault::NoReply);
    SetPauseScale(0.05);
    const WifiScanResult scan = ScanWifiNetworks(connection);
    SetPauseScale(1.0);
    // With no answer the port still opened. The reply is empty, so the parser returns no list,
    // since five bytes or fewer make none.
    EXPECT_TRUE(scan.opened);
    EXPECT_TRUE(scan.reply.isEmpty());
    EXPECT_FALSE(ParseWifiScanReply(scan.reply));
}

} // namespace
