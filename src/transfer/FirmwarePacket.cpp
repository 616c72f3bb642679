/*
 * Frames firmware pieces for the packet route and reads the printer's answers. Each packet is the
 * do ota line followed by the offset, length and CRC of its payload. The packet size comes from a
 * four-byte answer, and each eight-byte reply must count exactly the bytes stored so far.
 */
#include "transfer/FirmwarePacket.h"
#include "comm/KvWire.h"
#include "transfer/Checksums.h"
#include <QtEndian>

namespace {

const QByteArray ReplyLead("\x1B\x1C\x26", 3);

void AppendLittleEndian32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

} // namespace

QByteArray BuildFirmwarePacket(QByteArrayView firmware, qint64 offset, quint32 packetSize)
{
    // The offset must lie within the image; the last piece is shorter, so a 10000-byte image in
    // 4096-byte packets ends with 1808 bytes from offset 8192.
    const QByteArrayView payload = firmware.sliced(offset, qMin<qint64>(packetSize, firmware.size() - offset));
    QByteArray packet = BuildKvDoLine(QByteArrayLiteral("ota"));
    packet.reserve(kFirmwarePacketHeaderSize + payload.size());
    AppendLittleEndian32(packet, quint32(offset));
    AppendLittleEndian32(packet, quint32(payload.size()));
    AppendLittleEndian32(packet, Crc32Update(payload));
    packet.append(payload);
    return packet;
}

qint64 FirmwarePacketCount(qint64 imageSize, quint32 packetSize)
{
    // Rounded up: 10000 bytes at 4096 per packet gives 3 packets, and a size of 0 gives 0.
    return packetSize == 0 ? 0 : (imageSize + packetSize - 1) / packetSize;
}

std::optional<quint32> ParseFirmwarePacketSize(QByteArrayView reply)
{
    if (reply.size() != 4)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(reply.data());
    return size == 0 ? std::nullopt : std::optional(size);
}

bool FirmwareReplyAccepted(QByteArrayView reply, quint32 storedAfter)
{
    // The stored count is read from bytes 3 to 6, and byte 7 is the status.
    return reply.size() == kFirmwareReplySize && reply.startsWith(ReplyLead) &&
           qFromLittleEndian<quint32>(reply.data() + 3) == storedAfter && reply[7] == '\0';
}
