/*
 * Builds and checks the packets of the general download. DownloadPacketCount gives how many
 * fixed-size packets a payload needs. BuildDownloadPacket frames one packet with a little-endian
 * header, its payload slice, fill bytes and a 16-bit sum. CheckDownloadAck ties a 12-byte answer
 * to its packet by comparing the answer's first eight bytes with that packet's marker and index.
 */
#include "transfer/DownloadPacket.h"
#include "transfer/Checksums.h"
#include <QtEndian>

namespace {

constexpr quint32 kPacketMarker = 0xAABBCCDD; // DD CC BB AA on the wire

void AppendLe16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void AppendLe32(QByteArray &bytes, quint32 value)
{
    AppendLe16(bytes, quint16(value & 0xFFFF));
    AppendLe16(bytes, quint16(value >> 16));
}

} // namespace

qsizetype DownloadPacketCount(qsizetype totalLength, int packetSize)
{
    // Ceiling division: 2500 bytes in 1024-byte packets gives (2500 + 1023) / 1024 = 3, and a size
    // of zero or less gives 0 instead of dividing by it.
    return packetSize <= 0 ? 0 : (totalLength + packetSize - 1) / packetSize;
}

QByteArray BuildDownloadPacket(QByteArrayView payload, quint32 index, int packetSize, char fill)
{
    const qsizetype offset = qsizetype(index) * packetSize;
    // The index must be below DownloadPacketCount so the offset lies inside the payload; for
    // example, index 2 of 2500 bytes at 1024 starts at 2048 and takes the 452 bytes left.
    const QByteArrayView slice = payload.sliced(offset, qMin<qsizetype>(packetSize, payload.size() - offset));
    QByteArray packet;
    packet.reserve(kPacketHeaderSize + packetSize + kPacketTrailerSize);
    AppendLe32(packet, kPacketMarker);
    AppendLe32(packet, index);
    AppendLe16(packet, quint16(slice.size()));
    packet.append(slice);
    // The sum is taken before the fill is appended, so the fill byte never enters it.
    const quint16 sum = SumCheck16(packet);
    packet.append(packetSize - slice.size(), fill);
    AppendLe16(packet, sum);
    return packet;
}

AckVerdict CheckDownloadAck(QByteArrayView packet, QByteArrayView ack, bool readSucceeded)
{
    // A packet's first eight bytes are its marker and index, so a short answer, or one echoing
    // another packet, is refused.
    if (ack.size() < kAckSize || ack.first(kAckEchoSize) != packet.first(kAckEchoSize))
        return AckVerdict::Refused;
    if (!readSucceeded)
        return AckVerdict::Accepted;
    if (qFromLittleEndian<quint16>(ack.data() + kAckEchoSize) != 0)
        return AckVerdict::Refused;
    // Bytes 10 and 11 carry the sum of the first ten, the echo and the status.
    if (qFromLittleEndian<quint16>(ack.data() + 10) != SumCheck16(ack.first(10)))
        return AckVerdict::BadChecksum;
    return AckVerdict::Accepted;
}
