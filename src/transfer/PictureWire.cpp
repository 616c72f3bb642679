/*
 * Turns a Format_Mono bitmap into the byte forms printers take. AppendMonoRows is the shared core:
 * it copies each scanline's used bytes, sets the unused trailing bits to 1 (white in the image's
 * sense), then inverts every byte when a set bit must mean black. The four builders add their own
 * headers around those rows.
 */
#include "transfer/PictureWire.h"
#include "transfer/ByteHex.h"
#include "transfer/MonoBmp.h"
#include <QtEndian>

namespace {
qsizetype RowBytes(const QImage &bitmap)
{
    return (qsizetype(bitmap.width()) + 7) / 8;
}

void AppendMonoRows(QByteArray &target, const QImage &bitmap, InkSense ink)
{
    const qsizetype rowBytes = RowBytes(bitmap);
    const int usedBits = bitmap.width() % 8;
    // Width 13 gives two bytes per row, 5 used bits in the last byte and a mask of 0x07. A width
    // that is a multiple of 8 needs no mask.
    const uchar unusedMask = usedBits ? uchar(0xFFu >> usedBits) : 0; // the row's unused low bits
    // Index 0 is black in the image, so SetBitBlack inverts every byte. The unused bits, set to 1
    // just before, end up as 0.
    const uchar invert = ink == InkSense::SetBitBlack ? 0xFF : 0x00;
    const qsizetype start = target.size();
    target.resize(start + rowBytes * bitmap.height());
    auto *out = reinterpret_cast<uchar *>(target.data() + start);
    // The rowBytes guard makes a zero-width bitmap append nothing instead of indexing byte -1.
    for (int y = 0; y < bitmap.height() && rowBytes > 0; ++y, out += rowBytes) {
        const uchar *line = bitmap.constScanLine(y);
        for (qsizetype i = 0; i < rowBytes - 1; ++i)
            out[i] = line[i] ^ invert;
        out[rowBytes - 1] = (line[rowBytes - 1] | unusedMask) ^ invert;
    }
}

QByteArray Decimal(qsizetype value)
{
    return QByteArray::number(value);
}
} // namespace

QByteArray PackMonoRows(const QImage &bitmap, InkSense ink)
{
    QByteArray rows;
    AppendMonoRows(rows, bitmap, ink);
    return rows;
}

QByteArray GeneralRaster(const QImage &bitmap)
{
    const qsizetype rowBytes = RowBytes(bitmap);
    // Bands round up: a height of 20 gives 3 bands, or 24 rows, so 4 zero rows (white when a set
    // bit is black) are appended.
    const int bands = (bitmap.height() + 7) / 8;
    QByteArray raster(4, '\0');
    // Both counts are cut to 16 bits when stored.
    qToLittleEndian(quint16(rowBytes), raster.data());
    qToLittleEndian(quint16(bands), raster.data() + 2);
    raster.reserve(4 + rowBytes * bands * 8);
    AppendMonoRows(raster, bitmap, InkSense::SetBitBlack);
    raster.resize(4 + rowBytes * bands * 8, '\0');
    return raster;
}

QByteArray ZplGraphic(const QImage &bitmap, const QByteArray &storedName)
{
    const QByteArray rows = PackMonoRows(bitmap, InkSense::SetBitBlack);
    // For width 13 and height 10 the header reads T=20 and W=2.
    QByteArray command = "~DGE:" + storedName + ',' + Decimal(rows.size()) + ',' + Decimal(RowBytes(bitmap)) + ',';
    command.reserve(command.size() + 2 * rows.size());
    AppendHexUpper(command, rows);
    return command;
}

QByteArray TsplBitmapFile(const QImage &bitmap, const QByteArray &storedName)
{
    const qsizetype dataLength = RowBytes(bitmap) * bitmap.height();
    // The size stated counts the BMP header as well as the rows.
    QByteArray command = "DOWNLOAD E,\"" + storedName + "\"," + Decimal(dataLength + BmpHeaderLength) + ',';
    command.reserve(command.size() + BmpHeaderLength + dataLength);
    command += BMPHeaderbyte(quint32(dataLength), bitmap.width(), bitmap.height());
    AppendMonoRows(command, bitmap, InkSense::SetBitWhite);
    return command;
}

DplControlChars DplControlCharsFor(const QString &controlCodesAnswer)
{
    return DplCharsOf(DplControlSetFromWord(controlCodesAnswer).value_or(DplControlSet::Standard));
}

QByteArray DplImage(const QByteArray &bmpFile, const QByteArray &storedName, DplControlChars chars)
{
    QByteArray command;
    // The 7 covers SOH, D, STX, IEB and CR.
    command.reserve(storedName.size() + 7 + bmpFile.size());
    command += chars.soh;
    command += 'D';
    command += chars.stx;
    command += "IEB";
    command += storedName;
    command += chars.cr;
    command += bmpFile;
    return command;
}
