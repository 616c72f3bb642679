#pragma once
// The framing of the general download: numbered packets of a fixed size with a header and a
// 16-bit sum, each answered by a 12-byte acknowledgement that echoes the packet's marker and
// index. All numbers are little-endian.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

inline constexpr int kGeneralPacketSize = 1024;
inline constexpr int kPacketHeaderSize = 10; // marker (4), index (4), payload length (2)
inline constexpr int kPacketTrailerSize = 2; // the sum
inline constexpr int kAckSize = 12;          // echo (8), status (2), sum (2)
inline constexpr int kAckEchoSize = 8;
inline constexpr char kFillFileWindows = '\x00';
inline constexpr char kFillUserFont = '\xFF';

// Packets a payload of totalLength bytes needs (rounded up; 0 for nothing).
qsizetype DownloadPacketCount(qsizetype totalLength, int packetSize);

// Packet `index` of the payload: the header, its slice of the payload, fill bytes up to
// packetSize, and the sum of the header and the slice (not of the fill). Every packet has the
// full length, the last one included.
QByteArray BuildDownloadPacket(QByteArrayView payload, quint32 index, int packetSize, char fill);

enum class AckVerdict {
    Accepted,
    Refused,     // short, another packet's echo, or a status other than 0: an I/O failure
    BadChecksum, // the acknowledgement's own sum is wrong
};

// Checks the acknowledgement of packet. When the read reported a failure but a whole
// acknowledgement with the right echo arrived, the status and the sum are not judged: the
// printer has evidently taken the packet.
AckVerdict CheckDownloadAck(QByteArrayView packet, QByteArrayView ack, bool readSucceeded);
