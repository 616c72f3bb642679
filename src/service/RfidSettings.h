#pragma once
// The RFID encoder of a label printer through the key-value protocol: tag writes and reads
// (setval "rfid_wr"), transmit power and RSSI threshold, the encoder's version and its
// calibration. Every exchange opens the port (DevPrt_Open), logs what was waiting before and
// after it, and releases the port, also when a step fails.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

inline constexpr int kRfidTagBytes = 12;
inline constexpr int kRfidPowerMax = 150;
inline constexpr int kRfidRssiMax = 255;

// The model groups (by base model) that shape the tag exchanges.
struct RfidGroups {
    bool noPrepare = false;    // no CLS or PRINT line before a tag command
    bool printPrepare = false; // prepared with PRINT instead of CLS
    bool cpclHeader = false;   // "! 0 200 200 240 1" after the tag command
    bool printAfter = false;   // "PRINT" after the tag command
    bool version = false;      // the encoder version is read and shown
    bool twoStep = false;      // write-and-read as a write line then a read line
    static RfidGroups For(const QString &baseModel);
};

// What an exchange ends with: the message (language key) and whether it is an error box.
struct RfidOutcome {
    QString messageKey; // "Lang00010003"; empty when the port did not open (its box was shown)
    bool error = false;
    QString data{};     // what the tag gave (read, write-and-read)
    QStringList log{};  // what arrived outside the replies, and the replies, as they came
    bool opened = true;
};

// A read length 1..12 as typed, or nothing.
std::optional<int> RfidReadLength(const QString &typed);
// Data for the tag: pairs of hexadecimal digits, 1 to 12 bytes.
bool RfidDataValid(const QString &hex);
// Typed keys the data field accepts: hexadecimal digits only.
bool RfidDataKeyAccepted(QChar c);
// The input-length line's number: half the characters, nothing for an odd count.
std::optional<int> RfidInputBytes(const QString &hex);
// A value 0..max as typed, or nothing.
std::optional<int> RfidLevel(const QString &typed, int max);

// What the encoder's answer means, for each exchange: the outcome with the reply logged.
RfidOutcome RfidReadReply(const QByteArray &reply);
RfidOutcome RfidWriteReply(const QByteArray &reply);
// hex is the data written; twoStep: the answer may start with the write line's "ok".
RfidOutcome RfidWriteAndReadReply(const QByteArray &reply, const QString &hex, bool twoStep);
RfidOutcome RfidLevelReply(const QByteArray &reply);

RfidOutcome RfidReadTag(int length, const RfidGroups &groups);
RfidOutcome RfidWriteTag(const QString &hex, const RfidGroups &groups);
RfidOutcome RfidWriteAndRead(const QString &hex, int length, const RfidGroups &groups);
RfidOutcome RfidSetLevel(const QByteArray &key, int value); // "rfid_power_level", "rfid_rssi_level"
RfidOutcome RfidCalibrate();

struct RfidParameters {
    bool opened = false;
    QString power, rssi, version; // version only for the version group
};
RfidParameters RfidReadParameters(const RfidGroups &groups);
