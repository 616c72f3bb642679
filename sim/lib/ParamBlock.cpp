/*
 * Computes, checks and fills in the parameter block's checksum, and builds a default block.
 */
#include "lib/ParamBlock.h"

namespace sim::paramblock {

quint16 checksum(QByteArrayView block)
{
    quint16 sum = 0;
    // Stops at byte 253 or at the block's end, whichever comes first, so a short block is summed
    // as far as it goes.
    for (qsizetype i = 0; i < ChecksumOffset && i < block.size(); ++i)
        sum += static_cast<quint8>(block[i]);
    return sum;
}

bool isValid(QByteArrayView block)
{
    if (block.size() != Size || block[0] != Marker)
        return false;
    const quint16 sum = checksum(block);
    return static_cast<quint8>(block[ChecksumOffset]) == (sum & 0xFF) &&
           static_cast<quint8>(block[ChecksumOffset + 1]) == (sum >> 8);
}

QByteArray withChecksum(QByteArray block)
{
    // Padding with zeros or cutting to 256 bytes first puts the checksum at 254..255 for any input
    // length.
    block.resize(Size, '\0');
    const quint16 sum = checksum(block);
    block[ChecksumOffset] = static_cast<char>(sum & 0xFF);
    block[ChecksumOffset + 1] = static_cast<char>(sum >> 8);
    return block;
}

QByteArray defaultBlock()
{
    QByteArray block(Size, '\0');
    block[0] = Marker;
    for (int i = 1; i < ChecksumOffset; ++i)
        block[i] = static_cast<char>(i % 8);
    return withChecksum(block);
}

} // namespace sim::paramblock
