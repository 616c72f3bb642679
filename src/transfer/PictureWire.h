#pragma once
// The four forms in which a converted bitmap (QImage::Format_Mono, index 0 black, 1 white)
// travels to a printer. Rows are packed top to bottom, (width + 7) / 8 bytes each, bit 7 of
// the first byte the leftmost pixel.
#include "transfer/DplControlCodes.h"
#include <QByteArray>
#include <QImage>
#include <QString>

// Whether a set bit of the packed raster means black (raster and ZPL printers) or white
// (TSPL bitmap files, which keep the BMP sense). The unused bits at the end of a row read
// as white either way: 0 when a set bit is black, 1 when it is white.
enum class InkSense { SetBitBlack, SetBitWhite };

QByteArray PackMonoRows(const QImage &bitmap, InkSense ink);

// The payload of the general download: bytes per row and the number of 8-row bands, both
// 16-bit little-endian, then the rows (set bit black), the last band filled with zero rows.
QByteArray GeneralRaster(const QImage &bitmap);

// ZPL: "~DGE:name,T,W," and every packed byte (set bit black) as two upper-case hex digits,
// T the total byte count and W the bytes per row; no line end.
QByteArray ZplGraphic(const QImage &bitmap, const QByteArray &storedName);

// TSPL: DOWNLOAD E,"name",size, then a 62-byte BMP header and the packed rows top to bottom
// (set bit white, rows not padded), which is the layout these printers read.
QByteArray TsplBitmapFile(const QImage &bitmap, const QByteArray &storedName);

// The control characters of the printer's "control_codes" answer; any other answer leaves
// the standard ones.
DplControlChars DplControlCharsFor(const QString &controlCodesAnswer);

// DPL: SOH "D" STX "IEB" name CR, then the whole BMP file as it was written.
QByteArray DplImage(const QByteArray &bmpFile, const QByteArray &storedName, DplControlChars chars);
