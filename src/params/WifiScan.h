#pragma once
// The access-point scan of a printer's WiFi module: the "wifi_scan" action on the bound
// printer's connection, a pause while the module listens, then its reply of at most 2048
// bytes: UTF-8 lines "[SSID]:name [AUTH]:method [RSSI]:level", one network each.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

inline constexpr int kWifiScanReplyLimit = 2048;

struct WifiNetwork {
    QString ssid;
    QString auth;
    QString rssi;
    bool operator==(const WifiNetwork &) const = default;
};

// The networks of a reply, in its order. Bytes past the limit are ignored; a line without
// both markers in order, or with an empty name or authentication, is skipped; invalid UTF-8
// shows as replacement characters. Replies of at most 5 bytes carry no list (nullopt).
std::optional<std::vector<WifiNetwork>> ParseWifiScanReply(const QByteArray &reply);

struct WifiScanResult {
    bool opened = false; // false: the port did not open (its boxes have been shown)
    QByteArray reply;    // what the module answered (at most the limit)
};

class TDevNewPrt;

// The scan on the bound printer's connection object (TrelVar->CurPrt): open with its box
// (and a second box with the status when it fails), drain, "wifi_scan", 3 s, then reads every
// 10 ms until something arrives or 6 s passed; the connection is closed in every case.
WifiScanResult ScanWifiNetworks(TDevNewPrt &connection);
