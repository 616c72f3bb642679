#pragma once
// What one virtual printer model is: its language, identity, stored values, binary keys,
// parameter block and the replies of its actions. Read from an INI profile:
//
//   [Printer]  Model=  Language= (TSC, ZPL, EPL, CPCL, ESC)  Protocol= (probe byte)  Dpi=
//              Version= (1.2.3 or 1.2.3.4)  UsbId=VID_xxxx&PID_yyyy  SerialNo=  HeatCounter=
//              Journey= (the raw printed-length counter)  Status= (the 20 status bytes, hex)
//   [Values]   key=value          values read with getval
//   [Keys]     0x00CE=02          key frames; "1:0x00CE" names the zone (default 1)
//   [ShortKeys] 0x0069=4          identifiers that answer fewer bytes than asked
//   [Block]    Hex=78 ...         the 256-byte parameter block (default: a generated valid one)
//   [Actions]  download="OK"      replies of "do" actions
//   [WifiScan] 1=Office|WPA2|-60  networks the "wifi_scan" action reports (UTF-8 lines)
//   [Storage]  Flash=4194304  Ram=1048576   bytes the stored files may take in each memory
//
// Byte values in [Keys] and [Actions] are hexadecimal pairs or a text in double quotes.
// Texts are 8-bit on the wire: each character of a profile value is one byte.
#include <QByteArray>
#include <QString>
#include <compare>
#include <map>
#include <optional>
#include <vector>

namespace sim {

struct KeyAddress {
    int zone = 1;
    int id = 0;
    auto operator<=>(const KeyAddress &) const = default;
};

struct Profile {
    QString model = QStringLiteral("Default");
    QString language = QStringLiteral("TSC"); // the "ppl" word
    quint8 protocol = 1;                      // the probe reply: 0 ESC, 1 TSPL, 3 CPCL, 4 ZPL, 5 EPL
    int dpi = 203;
    QString versionText = QStringLiteral("1.2.3");
    QByteArray version = QByteArray("\x01\x02\x03", 3); // one byte per part, most significant first
    QString usbId;
    QString serialNo = QStringLiteral("SIM00000001");
    quint32 heatCounter = 10000;
    quint32 journey = 1000;

    std::map<QByteArray, QByteArray> values;
    std::map<KeyAddress, QByteArray> keys;
    std::map<int, int> shortKeys; // identifier -> longest answer
    QByteArray block;
    std::map<QByteArray, QByteArray> actionReplies;
    qint64 flashCapacity = 4 * 1024 * 1024;
    qint64 ramCapacity = 1024 * 1024;

    // The built-in printer: TSPL, "TSC", 203 dpi, version 1.2.3, with the model name given.
    static Profile defaultFor(const QString &model);
    static std::optional<Profile> fromText(const QString &text, QString *error = nullptr);
    static std::optional<Profile> fromFile(const QString &path, QString *error = nullptr);
    // The firmware version it reports everywhere ("2.1.0"); false, and nothing changed, for a
    // text versionBytes does not take.
    bool setVersion(const QString &text);
};

// The profile whose model matches (case-insensitive), else the built-in one named model.
Profile profileFor(const std::vector<Profile> &profiles, const QString &model);

// The profile of the index-th printer a process serves: the serial number's trailing digits
// and the last version part count on by index (the version part wrapping within its byte),
// so the printers of one profile tell themselves apart, the same in every run. Index 0 is the
// profile as written.
Profile numberedProfile(Profile profile, int index);

// "1.2.3" -> 01 02 03; three or four decimal parts of 0..255, else nothing.
std::optional<QByteArray> versionBytes(const QString &text);
// The length of the "printer_status" answer, all bits clear unless [Printer] Status= says.
inline constexpr int StatusSize = 20;

// Hexadecimal pairs (blanks allowed) or a text in double quotes.
std::optional<QByteArray> parseBytes(const QString &text);

} // namespace sim
