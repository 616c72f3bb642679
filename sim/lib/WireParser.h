#pragma once
// Splits the byte stream a printer receives into commands. Bytes may arrive cut anywhere;
// an incomplete command waits for more bytes, and bytes that start no command are print
// data, skipped so the parser finds the next command.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

namespace sim {

struct Command {
    enum class Kind {
        PrintData, GetVal, SetVal, Do, GetKey, SetKey, Probe, GetVersion, ReadBlock, WriteBlock,
        Packet,     // a download packet (data: the whole packet)
        StoreFile,  // a direct-way store command (name; args: the kind; data: the file)
        ListFiles,  // a direct-way directory request (args: the listing, see DirectListing)
        DeleteFile, // a direct-way delete (name; args: the kind, empty for any)
        RunFile,    // a direct-way print of a stored file (name)
        GetJourney, // ZZZGETJOURNEY, the printed-length counter
        SwitchControlCodes, // DPL: the set's STX, "KcCC", then S, 1 or 2 (data: the STX and the choice)
        FirmwarePacket, // do "ota" and its packet (data: offset, length, CRC and the payload)
        UpdateModeBytes, // 1D 75 55 AA: restart into the firmware loader
        BootModeLine,    // ZZZDFUMODE: restart into the boot loader
    };
    Kind kind = Kind::PrintData;
    QByteArray name;        // getval/setval key, do action or stored name, without its quotes
    QList<QByteArray> args; // setval: the value; do: the arguments, without their quotes
    int zone = 0;           // key frames
    int id = 0;
    int length = 0;
    QByteArray data; // setkey value, written block, or the print data
};

class WireParser {
public:
    // Longest key-value line waited for; longer unterminated input is taken as print data.
    static constexpr qsizetype MaxLineLength = 64 * 1024;
    // Largest file a direct-way store command may carry; longer ones are taken as print data.
    static constexpr qsizetype MaxFileLength = 16 * 1024 * 1024;
    static constexpr qsizetype PacketLength = 1024 + 12;

    void append(QByteArrayView bytes);
    // The next complete command, or nothing until more bytes arrive.
    std::optional<Command> next();
    // Forgets a half-received command (a new connection starts a new stream).
    void reset();
    qsizetype pendingSize() const { return buffer_.size(); }
    // Hands over the bytes not parsed yet (they belong to a stream the parser does not read).
    QByteArray takePending() { return std::exchange(buffer_, {}); }
    // After an accepted download announcement the stream is packets of PacketLength bytes,
    // until bytes starting with ESC (the next key-value request) arrive.
    void setPacketMode(bool on) { packetMode_ = on; }

private:
    QByteArray buffer_;
    bool packetMode_ = false;
};

} // namespace sim
