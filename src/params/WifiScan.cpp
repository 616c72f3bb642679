/*
 * Runs a Wi-Fi scan on the printer and parses the module's reply into networks. ScanWifiNetworks
 * opens the port, drains it, sends the "wifi_scan" action, waits for the module to listen and for
 * the reply to go quiet, then reads at most kWifiScanReplyLimit bytes into result.reply.
 * ParseWifiScanReply decodes that reply as UTF-8 and keeps each line that carries the SSID, AUTH
 * and RSSI markers in that order.
 */
#include "params/WifiScan.h"
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <algorithm>
#include <QStringDecoder>

namespace {

// A module needs this long to listen on every channel before it answers.
constexpr int kScanListenMs = 3000;
// The longest time given to AwaitQuietReply.
constexpr int kScanReplyWaitMs = 6000;
// The module sends its list in pieces: it is whole once the line stays quiet this long.
constexpr int kScanReplyQuietMs = 10;
// A reply shorter than this many bytes counts as no reply (nullopt), not as an empty list.
constexpr int kShortestScanReply = 6;

const QString SsidMarker = QStringLiteral("[SSID]:");
const QString AuthMarker = QStringLiteral(" [AUTH]:");
const QString RssiMarker = QStringLiteral(" [RSSI]:");

// "[SSID]:Home [AUTH]:WPA2 [RSSI]:-40\r" gives ssid "Home", auth "WPA2", rssi "-40". Each marker
// is searched after the previous one; a line missing one, or with an empty SSID or auth, is
// dropped, while an empty RSSI is kept.
std::optional<WifiNetwork> ParseLine(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const qsizetype ssid = line.indexOf(SsidMarker);
    if (ssid < 0)
        return std::nullopt;
    const qsizetype auth = line.indexOf(AuthMarker, ssid + SsidMarker.size());
    if (auth < 0)
        return std::nullopt;
    const qsizetype rssi = line.indexOf(RssiMarker, auth + AuthMarker.size());
    if (rssi < 0)
        return std::nullopt;
    WifiNetwork network;
    network.ssid = line.mid(ssid + SsidMarker.size(), auth - ssid - SsidMarker.size());
    network.auth = line.mid(auth + AuthMarker.size(), rssi - auth - AuthMarker.size());
    // Only the RSSI is trimmed, so spaces inside or around an SSID are kept.
    network.rssi = line.mid(rssi + RssiMarker.size()).trimmed();
    if (network.ssid.isEmpty() || network.auth.isEmpty())
        return std::nullopt;
    return network;
}

} // namespace

std::optional<std::vector<WifiNetwork>> ParseWifiScanReply(const QByteArray &reply)
{
    // A longer reply is cut to the limit before decoding, so a line cut at the end may fail to
    // parse.
    const QByteArray bytes = reply.left(kWifiScanReplyLimit);
    if (bytes.size() < kShortestScanReply)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    std::vector<WifiNetwork> networks;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (auto network = ParseLine(line))
            networks.push_back(std::move(*network));
    }
    return networks;
}

WifiScanResult ScanWifiNetworks(TDevNewPrt &connection)
{
    WifiScanResult result;
    // On an open failure the error box shows the library status, and result.opened stays false
    // with an empty reply.
    if (!connection.Open(true)) {
        ShowError(LangText(QStringLiteral("_Err_OpenPort")) + QStringLiteral(":") + QString::number(LastLibStatus));
        return result;
    }
    result.opened = true;
    connection.Drain();
    if (!connection.DoAction(false, QStringLiteral("wifi_scan"))) {
        Pause(kScanListenMs);
        connection.basePrt()->AwaitQuietReply(kScanReplyWaitMs, kScanReplyQuietMs);
        QByteArray buffer(kWifiScanReplyLimit, '\0');
        int32_t count = 0;
        connection.basePrt()->ReadDataEOF(reinterpret_cast<uint8_t *>(buffer.data()), 0, kWifiScanReplyLimit, 0,
                                          kWifiScanReplyLimit & 0xFF, &count);
        // The reported count is clamped to the buffer, so a negative count gives an empty reply
        // and a larger one cannot reach past the buffer.
        result.reply = buffer.left(std::clamp<int32_t>(count, 0, kWifiScanReplyLimit));
    }
    // The port is closed after the scan, whether or not a reply was read.
    connection.Close();
    return result;
}
