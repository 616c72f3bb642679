/*
 * Maps fault names to Fault values and turns one reply into the chunks a misbehaving printer
 * sends. shapeReply first drops the reply when a silencing fault applies. changeContent then
 * alters its bytes by reply kind (acknowledgement, firmware and package status, parameter block)
 * and by the generic faults. Finally, cutting, garbage, repetition and splitting act on the whole
 * byte string. A FaultSet holds each active fault with up to two numbers, and the changes read the
 * first through count, which falls back to a default when it is 0.
 */
#include "lib/Faults.h"

#include "lib/ParamBlock.h"

#include <array>

namespace sim {

namespace {

struct FaultEntry {
    Fault fault;
    const char *name;
};
// Searched in order by the name lookups; names are compared exactly, case included.
constexpr std::array<FaultEntry, 24> FaultNames{{
    {Fault::NoReply, "no-reply"},
    {Fault::ShortReply, "short"},
    {Fault::WrongEcho, "wrong-echo"},
    {Fault::BadChecksum, "bad-checksum"},
    {Fault::StatusError, "status"},
    {Fault::DisconnectAfter, "disconnect"},
    {Fault::Garbage, "garbage"},
    {Fault::SplitReply, "split"},
    {Fault::Repeat, "repeat"},
    {Fault::WrongMarker, "wrong-marker"},
    {Fault::AckNone, "ack-none"},
    {Fault::AckWrongEcho, "ack-wrong-echo"},
    {Fault::AckBadSum, "ack-bad-sum"},
    {Fault::AckStatus, "ack-status"},
    {Fault::AckDisconnect, "ack-disconnect"},
    {Fault::AckSlow, "ack-slow"},
    {Fault::PartStatus, "part-status"},
    {Fault::FinalNone, "final-none"},
    {Fault::FinalStatus, "final-status"},
    {Fault::FinalSlow, "final-slow"},
    {Fault::KeyFails, "key-fails"},
    {Fault::BlockSilent, "block-silent"},
    {Fault::KeySilent, "key-silent"},
    {Fault::StatusFlags, "status-flags"},
}};

// An acknowledgement is 12 bytes: the packet index little-endian in bytes 4..7, a status in byte
// 8, and sum16 of bytes 0..9 stored low byte first in bytes 10..11.
constexpr qsizetype AckLength = 12;

quint16 sum16(QByteArrayView bytes)
{
    // The sum wraps modulo 65536.
    quint16 sum = 0;
    for (char byte : bytes)
        sum = quint16(sum + quint8(byte));
    return sum;
}

void setAckSum(QByteArray &ack)
{
    const quint16 sum = sum16(QByteArrayView(ack).first(10));
    ack[10] = char(sum & 0xFF);
    ack[11] = char(sum >> 8);
}

void changeAck(Reply &reply, const FaultSet &faults)
{
    QByteArray &ack = reply.bytes;
    // Only the acknowledgement whose index equals n (0: the first) gets status 7. Its sum is then
    // recomputed, so only the status differs from a good one.
    if (faults.has(Fault::AckStatus) && ackIndex(ack) == quint32(faults.count(Fault::AckStatus, 0))) {
        ack[8] = '\x07';
        setAckSum(ack);
    }
    if (faults.has(Fault::AckWrongEcho)) {
        // Flipping bit 0 of the index's low byte turns index 5 into 4 (and 4 into 5). The sum is
        // redone so the wrong echo still looks well-formed.
        ack[4] = char(ack[4] ^ 0x01);
        setAckSum(ack);
    }
    // This comes after both setAckSum calls, so neither of them rewrites the spoiled sum.
    if (faults.has(Fault::AckBadSum))
        ack[10] = char(ack[10] + 1);
}

constexpr int DefaultGarbageBytes = 8;
constexpr int DefaultRepeats = 2;
constexpr char FirmwareBadCrc = 3;

bool names(const FaultSet &faults, Fault fault, int index)
{
    // True when the fault is on and index equals its number; n 0 names index 0.
    return faults.has(fault) && index == faults.count(fault, 0);
}

// A fault limited to the first n replies of their kind (n 0: all of them); index counts
// from 0.
bool firstOnes(const FaultSet &faults, Fault fault, int index)
{
    // Example: n 3 hits indices 0, 1 and 2, while n 0 hits every index.
    const int n = faults.count(fault, 0);
    return n == 0 || index < n;
}

bool silenced(const Reply &reply, const FaultSet &faults)
{
    if (faults.has(Fault::NoReply))
        return true;
    if (reply.kind == ReplyKind::Block && faults.has(Fault::BlockSilent) && firstOnes(faults, Fault::BlockSilent, reply.index))
        return true;
    // KeySilent matches the key identifier, not the reply index; with n 0 it silences identifier
    // 0.
    return reply.kind == ReplyKind::Key && faults.has(Fault::KeySilent) && reply.keyId == faults.count(Fault::KeySilent, 0);
}

void changeFirmwareReplies(Reply &reply, const FaultSet &faults)
{
    if (reply.kind == ReplyKind::FirmwareAck && names(faults, Fault::AckStatus, reply.index))
        reply.bytes[7] = FirmwareBadCrc;
    // PartStatus "S@N" keeps S as the count and N as the second number, so "4@2" answers the part
    // header at index 2 with status 4. An S of 0 gives status 1.
    if (reply.kind == ReplyKind::PartStatus && faults.has(Fault::PartStatus) &&
        reply.index == faults.second(Fault::PartStatus))
        reply.bytes[0] = char(faults.count(Fault::PartStatus, 1));
    // Every package status gets the fault's number in byte 0, or 1 when that number is 0.
    if (reply.kind == ReplyKind::PackageStatus && faults.has(Fault::FinalStatus))
        reply.bytes[0] = char(faults.count(Fault::FinalStatus, 1));
}

void changeContent(Reply &reply, const FaultSet &faults)
{
    if (reply.kind == ReplyKind::Ack && reply.bytes.size() == AckLength)
        changeAck(reply, faults);
    changeFirmwareReplies(reply, faults);
    // WrongEcho runs after the acknowledgement changes, so it flips their sums too. It also runs
    // before StatusError, so with both on, "OK" has already changed and no longer matches.
    if (faults.has(Fault::WrongEcho)) {
        for (char &byte : reply.bytes)
            byte = static_cast<char>(byte ^ 0x01);
    }
    if (faults.has(Fault::StatusError) && reply.bytes == "OK")
        reply.bytes = QByteArrayLiteral("ER");
    // The marker and checksum faults touch only full 256-byte parameter-block replies.
    if (reply.kind != ReplyKind::Block || reply.bytes.size() != paramblock::Size)
        return;
    if (faults.has(Fault::WrongMarker)) {
        reply.bytes[0] = '\0';
        // Recomputing the checksum after zeroing the marker leaves the marker as the only wrong
        // field. BadChecksum below bumps the low sum byte only after this.
        reply.bytes = paramblock::withChecksum(reply.bytes);
    }
    if (faults.has(Fault::BadChecksum) && firstOnes(faults, Fault::BadChecksum, reply.index))
        reply.bytes[paramblock::ChecksumOffset] = static_cast<char>(reply.bytes[paramblock::ChecksumOffset] + 1);
}

QByteArray randomBytes(int count, std::mt19937 &random)
{
    // Drawing from the caller's engine makes the garbage repeat for the same seed.
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(count, '\0');
    for (char &b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

} // namespace

std::optional<Fault> faultFromName(const QString &name)
{
    for (const FaultEntry &entry : FaultNames) {
        if (name == QLatin1String(entry.name))
            return entry.fault;
    }
    return std::nullopt;
}

QString faultName(Fault fault)
{
    for (const FaultEntry &entry : FaultNames) {
        if (entry.fault == fault)
            return QLatin1String(entry.name);
    }
    return {};
}

QStringList faultNames()
{
    QStringList names;
    for (const FaultEntry &entry : FaultNames)
        names.append(QLatin1String(entry.name));
    return names;
}

int FaultSet::count(Fault fault, int fallback) const
{
    const auto it = active_.find(fault);
    // An active fault with n 0 and a fault that is off both give fallback; only has tells them
    // apart.
    return it == active_.end() || it->second.first == 0 ? fallback : it->second.first;
}

int FaultSet::second(Fault fault) const
{
    const auto it = active_.find(fault);
    return it == active_.end() ? 0 : it->second.second;
}

quint32 ackIndex(const QByteArray &ack)
{
    quint32 index = 0;
    // Byte 7 is read first and shifted up, so bytes 4..7 read little-endian: 02 01 00 00 gives
    // 258. An acknowledgement shorter than 8 bytes fails the test at once and gives 0.
    for (int i = 7; i >= 4 && i < ack.size(); --i)
        index = index << 8 | quint8(ack[i]);
    return index;
}

std::vector<QByteArray> shapeReply(Reply reply, const FaultSet &faults, std::mt19937 &random)
{
    // Firmware acknowledgements share AckNone with download acknowledgements.
    const bool ack = reply.kind == ReplyKind::Ack || reply.kind == ReplyKind::FirmwareAck;
    if (silenced(reply, faults) || (ack && faults.has(Fault::AckNone)) ||
        (reply.kind == ReplyKind::PackageStatus && faults.has(Fault::FinalNone)))
        return {};
    // reply is a by-value copy, so its bytes can change here without touching the caller's.
    changeContent(reply, faults);
    QByteArray bytes = reply.bytes;
    // Without n, the reply keeps half its bytes: 12 become 6. An n at or beyond the size leaves it
    // whole.
    if (faults.has(Fault::ShortReply))
        bytes.truncate(faults.count(Fault::ShortReply, static_cast<int>(bytes.size() / 2)));
    if (faults.has(Fault::Garbage))
        bytes += randomBytes(faults.count(Fault::Garbage, DefaultGarbageBytes), random);
    // Repetition comes after garbage, so every copy carries the same random tail.
    if (faults.has(Fault::Repeat))
        bytes = bytes.repeated(faults.count(Fault::Repeat, DefaultRepeats));
    // Nothing left to send yields no chunks rather than one empty chunk.
    if (bytes.isEmpty())
        return {};
    const qsizetype split = faults.has(Fault::SplitReply) ? faults.count(Fault::SplitReply, bytes.size() / 2) : 0;
    // A split point of 0 or at or past the end sends one chunk. With 12 bytes and no n, split is
    // 6, so two 6-byte chunks go out.
    if (split <= 0 || split >= bytes.size())
        return {bytes};
    return {bytes.first(split), bytes.sliced(split)};
}

} // namespace sim
