/*
 * Computes the two packet checksums without state; the CRC lookup table is built at compile time.
 */
#include "transfer/Checksums.h"
#include <array>

namespace {
constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}
constexpr std::array<quint32, 256> CrcTable = MakeCrcTable();
} // namespace

quint16 SumCheck16(QByteArrayView bytes)
{
    quint16 sum = 0;
    // Example: bytes FF FF sum to 0x01FE; the cast drops any carry past 16 bits.
    for (const char byte : bytes)
        sum = quint16(sum + static_cast<unsigned char>(byte));
    return sum;
}

quint32 Crc32Update(QByteArrayView bytes)
{
    quint32 reg = 0;
    // Each step indexes the table with the low byte of register XOR input and shifts the register
    // right by 8.
    for (const char byte : bytes)
        reg = CrcTable[(reg ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (reg >> 8);
    return reg ^ 0xFFFFFFFFu;
}
