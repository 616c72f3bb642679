#pragma once
// The 1-bit BMP files the picture transfers use: the working picture CBT.bmp and the header
// of the TSPL bitmap file. Both carry palette entry 0 black and entry 1 white, so a set bit
// means white.
#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int BmpHeaderLength = 62;

// The 62-byte header of a 1-bit BMP: file size pixelDataLength + 62, pixel data at 62,
// 40-byte information header, width, positive height, one plane of one bit, the pixel data
// length and the black/white palette. Every other byte is 0.
QByteArray BMPHeaderbyte(quint32 pixelDataLength, int width, int height);

// A standard BMP file of a converted bitmap (QImage::Format_Mono, index 0 black, 1 white):
// the header, then the rows bottom to top, each padded with zeros to a multiple of 4 bytes.
QByteArray MonoBmpFileBytes(const QImage &bitmap);

// Replaces the file at path with MonoBmpFileBytes atomically, so a failed write leaves the
// previous picture whole. On failure *error gets the reason.
bool SaveMonoBmp(const QImage &bitmap, const QString &path, QString *error);
