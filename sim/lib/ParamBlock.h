#pragma once
// The 256-byte parameter memory of older models: a marker byte, the parameters, and a
// 16-bit sum over bytes 0..253 stored low byte first in bytes 254..255.
#include <QByteArray>
#include <QByteArrayView>

namespace sim::paramblock {

constexpr int Size = 256;
constexpr char Marker = 0x78;
constexpr int ChecksumOffset = 254;

quint16 checksum(QByteArrayView block);
// True when the block has the right size, marker and checksum.
bool isValid(QByteArrayView block);
// The block with bytes 254..255 set to its checksum.
QByteArray withChecksum(QByteArray block);
// A valid block with small non-zero parameter values, so a checksum over it has a high byte.
QByteArray defaultBlock();

} // namespace sim::paramblock
