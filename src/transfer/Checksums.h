#pragma once
// The two checksums the printers check: the sum of a download packet and the CRC of a
// firmware packet.
#include <QByteArrayView>
#include <QtGlobal>

// The plain 16-bit sum of the bytes (each addition kept modulo 65536). Sent low byte first.
quint16 SumCheck16(QByteArrayView bytes);

// The reflected CRC-32 of polynomial 0xEDB88320 with the register starting at 0 instead of
// 0xFFFFFFFF, finally inverted. The firmware loaders compute it that way, so it differs from
// the usual CRC-32 of the same bytes; an empty range gives 0xFFFFFFFF.
quint32 Crc32Update(QByteArrayView bytes);
