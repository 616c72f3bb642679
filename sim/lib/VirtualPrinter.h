#pragma once
// The printer's side of the wire without any transport: bytes in, replies out, and the
// memory (values, keys, parameter block) that the commands read and change. Not
// thread-safe; SimPrinter serialises access.
#include "lib/BoundedFifo.h"
#include "lib/FileStore.h"
#include "lib/RfidEncoder.h"
#include "lib/Profile.h"
#include "lib/WireParser.h"

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace sim {

enum class ReplyKind {
    Value, Key, Probe, Version, Journey, Block, Action,
    Ack,           // a download packet's acknowledgement
    FirmwareAck,   // the 8-byte answer to a firmware packet
    PartStatus,    // the status byte after an update package's part header
    PackageStatus, // the status byte after a whole update package
};

struct Reply {
    ReplyKind kind;
    QByteArray bytes;
    int index = -1; // firmware packets and package parts: which one it answers
    int keyId = -1; // the identifier a Key reply answers
};

// One part of an update package as the printer took it.
struct ReceivedPart {
    QByteArray name;
    quint32 type = 0;
    QByteArray data;
};

struct ActionCall {
    QString name;
    QStringList args; // without their quotes
    bool operator==(const ActionCall &) const = default;
};

class VirtualPrinter {
public:
    // The recorded actions: the oldest are forgotten beyond this count or these bytes of names
    // and arguments.
    static constexpr size_t MaxActions = 10000;
    static constexpr qsizetype MaxActionBytes = 1024 * 1024;
    // Values and key frames the profile does not name are kept too, the newest within this
    // count and these bytes (names and contents); the profile's own are always kept.
    static constexpr size_t MaxOtherEntries = 1000;
    static constexpr qsizetype MaxOtherBytes = 1024 * 1024;

    explicit VirtualPrinter(Profile profile);

    // Takes the next received bytes and returns the replies of the commands they complete.
    std::vector<Reply> feed(QByteArrayView bytes);
    // A new connection: forget a half-received command (and a package whose bytes had begun).
    void resetStream();
    // After an update package's last part: how long the printer checks it before it sends the
    // final status once the line stays quiet (nothing while no package waits for it).
    std::optional<int> quietDueMs() const;
    // The line stayed quiet for quietDueMs(): the final status.
    std::vector<Reply> quiet();
    // do "enter_ota" was taken: the printer restarts into its loader (read once).
    bool takeRestart();

    const Profile &profile() const { return memory_; }
    std::optional<QByteArray> value(const QByteArray &key) const;
    void setValue(const QByteArray &key, const QByteArray &value);
    // The bytes stored for exactly this zone and identifier.
    std::optional<QByteArray> key(int zone, int id) const;
    void setKey(int zone, int id, const QByteArray &bytes);
    // The reply of a "do" action from now on (a scan's network list).
    void setActionReply(const QByteArray &action, const QByteArray &reply) { memory_.actionReplies[action] = reply; }
    QByteArray block() const { return memory_.block; }
    void setBlock(const QByteArray &block) { memory_.block = block; }
    const std::deque<ActionCall> &actions() const { return actions_.entries(); }
    void clearActions() { actions_.clear(); }
    int rejectedBlocks() const { return rejectedBlocks_; }
    qint64 printDataBytes() const { return printDataBytes_; }
    // The status answer's flag bytes: 17 the high byte of flags, 18 the low one.
    void setStatusFlags(quint16 flags);
    // One label of this length goes through the printer with each PRINT line of a job: the
    // counters the information window reads (mileage, journey, heat counter) grow by it.
    static constexpr int LabelLengthMm = 30;
    // The stored files (downloads, direct-way store commands).
    const FileStore &files() const { return files_; }
    FileStore &files() { return files_; }
    // Packets refused with a non-zero status.
    int rejectedPackets() const { return rejectedPackets_; }
    // Firmware: the image the packets built, the packet size the printer asks for, the parts
    // of the last update package and how many packages it accepted.
    const QByteArray &firmwareImage() const { return firmware_; }
    void setFirmwarePacketSize(quint32 size) { firmwarePacketSize_ = size; }
    void setFinalStatusDelayMs(int ms) { finalStatusDelayMs_ = ms; }
    const std::vector<ReceivedPart> &packageParts() const { return parts_; }
    int packagesAccepted() const { return packagesAccepted_; }
    // The bytes the memory holds: values (names and contents), key frames, the block and the
    // recorded actions (names and arguments).
    qsizetype storedBytes() const;

private:
    std::optional<Reply> execute(const Command &command);
    std::optional<Reply> doAction(const Command &command);
    std::optional<Reply> readKey(const Command &command) const;
    void writeBlock(const QByteArray &block);
    void switchControlCodes(const QByteArray &leadAndChoice);
    std::optional<QByteArray> computedValue(const QByteArray &key) const;
    std::optional<Reply> fileAction(const Command &command);
    Reply takePacket(const QByteArray &packet);
    std::optional<Reply> listing(const QByteArray &which) const;
    void deleteFiles(const Command &command);
    void recordAction(const QString &name);
    void countPrintedLabels(QByteArrayView printData);
    void advanceCounters();
    Reply takeFirmwarePacket(const QByteArray &packet);
    void takePackageBytes(QByteArrayView bytes, std::vector<Reply> &replies);
    quint8 checkPartHeader(const QByteArray &header) const;

    // The download announced last and the packet index it expects next.
    struct Download {
        QByteArray kind;
        QByteArray name;
        quint32 nextIndex = 0;
    };

    Profile memory_;
    const std::set<QByteArray> profileValues_;
    const std::set<KeyAddress> profileKeys_;
    BoundedFifo<QByteArray> otherValues_{MaxOtherEntries, MaxOtherBytes};
    BoundedFifo<KeyAddress> otherKeys_{MaxOtherEntries, MaxOtherBytes};
    WireParser parser_;
    BoundedFifo<ActionCall> actions_{MaxActions, MaxActionBytes};
    int rejectedBlocks_ = 0;
    qint64 printDataBytes_ = 0;
    QByteArray printLineStart_; // the start of the print data's current line (at most a few bytes)
    FileStore files_;
    RfidEncoder rfid_;
    std::optional<Download> download_;
    int rejectedPackets_ = 0;

    // An update package on its way: the header being received, the data still due of the
    // current part, the parts so far.
    struct PackageReceipt {
        QByteArray header;
        qint64 dataLeft = 0;
        int parts = 0;
        QString version; // the last part's version field: what the printer reports once it took the package
        bool begun() const { return parts > 0 || !header.isEmpty(); }
    };
    QByteArray firmware_;
    quint32 firmwarePacketSize_ = 4096;
    int finalStatusDelayMs_ = 300;
    void adoptVersion(const QString &named);
    std::optional<PackageReceipt> package_;
    std::vector<ReceivedPart> parts_;
    int packagesAccepted_ = 0;
    bool restartPending_ = false;
};

// Statuses of a download acknowledgement.
enum PacketStatus : quint16 {
    PacketAccepted = 0,
    PacketBadMarker = 1,
    PacketOutOfOrder = 2,
    PacketBadLength = 3,
    PacketBadSum = 4,
    PacketNoSpace = 5,
    PacketNotAnnounced = 6,
};

// All reply bytes in order, as a client reading the link would see them.
QByteArray joined(const std::vector<Reply> &replies);

} // namespace sim
