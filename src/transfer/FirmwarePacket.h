#pragma once
// The packet route's wire form: each piece of the firmware image goes out inside a key-value
// do "ota" request with its offset, length and CRC, and the printer answers every packet with
// eight bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

inline constexpr int kFirmwareReplySize = 8;
inline constexpr int kFirmwarePacketHeaderSize = 29; // the request line and offset, length, CRC

// The packet that carries the firmware bytes from offset on (at most packetSize of them):
// the do "ota" line, offset, length and Crc32Update of the payload (little-endian), payload.
QByteArray BuildFirmwarePacket(QByteArrayView firmware, qint64 offset, quint32 packetSize);
// How many packets of packetSize the image needs (0 for an empty image).
qint64 FirmwarePacketCount(qint64 imageSize, quint32 packetSize);
// The printer's answer to getval "pack_length": exactly four bytes, little-endian, and not 0
// (a zero size would never get through the image).
std::optional<quint32> ParseFirmwarePacketSize(QByteArrayView reply);
// Eight bytes: 1B 1C 26, the number of image bytes the printer holds (little-endian), which
// must be storedAfter (the packet's offset plus its length), and status 0. A reply that
// counts fewer bytes answered an earlier packet.
bool FirmwareReplyAccepted(QByteArrayView reply, quint32 storedAfter);
