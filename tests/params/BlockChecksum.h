#pragma once
// A parameter block as the printer must store it: the 16-bit sum of its first 254 bytes in its
// last two, low byte first. Summed here, so the block tests do not lean on the code they check.
#include <QByteArray>

inline QByteArray WithBlockChecksum(QByteArray block)
{
    unsigned sum = 0;
    for (int i = 0; i < 254; ++i)
        sum += uchar(block[i]);
    block[254] = char(sum & 0xFF);
    block[255] = char(sum >> 8);
    return block;
}
