/*
 * Writes 1-bit pictures as BMP files. BMPHeaderbyte fills the fixed 62-byte header and palette,
 * MonoBmpFileBytes appends the padded rows, and SaveMonoBmp hands the bytes to WriteWholeFile.
 */
#include "transfer/MonoBmp.h"
#include "core/FileStore.h"
#include <QtEndian>

namespace {
void PutLe16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void PutLe32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}
} // namespace

QByteArray BMPHeaderbyte(quint32 pixelDataLength, int width, int height)
{
    QByteArray header(BmpHeaderLength, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // The offsets follow the BMP layout; compression at offset 30 stays 0, which means
    // uncompressed rows.
    PutLe32(header, 2, pixelDataLength + BmpHeaderLength);
    PutLe32(header, 10, BmpHeaderLength);
    PutLe32(header, 14, 40);
    PutLe32(header, 18, quint32(width));
    PutLe32(header, 22, quint32(height));
    PutLe16(header, 26, 1);
    PutLe16(header, 28, 1);
    PutLe32(header, 34, pixelDataLength);
    // Palette entry 1 is white (blue, green, red, reserved); entry 0 stays black.
    header[58] = header[59] = header[60] = char(0xFF);
    return header;
}

QByteArray MonoBmpFileBytes(const QImage &bitmap)
{
    const qsizetype rowBytes = (qsizetype(bitmap.width()) + 7) / 8;
    // Example: a 100-pixel row needs 13 bytes and is padded to a stride of 16.
    const qsizetype stride = (rowBytes + 3) / 4 * 4;
    const qsizetype dataLength = stride * bitmap.height();
    QByteArray file = BMPHeaderbyte(quint32(dataLength), bitmap.width(), bitmap.height());
    file.resize(BmpHeaderLength + dataLength, '\0');
    char *out = file.data() + BmpHeaderLength;
    // A positive height means the rows are stored bottom-up, so the last scan line goes out first.
    // Format_Mono puts each byte's first pixel in bit 7, as BMP does, and the padding bytes stay
    // zero from the resize.
    for (int y = bitmap.height() - 1; y >= 0; --y, out += stride)
        std::copy_n(bitmap.constScanLine(y), rowBytes, out);
    return file;
}

bool SaveMonoBmp(const QImage &bitmap, const QString &path, QString *error)
{
    return WriteWholeFile(path, MonoBmpFileBytes(bitmap), error);
}
