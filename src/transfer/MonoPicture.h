#pragma once
// Pictures to printer bitmaps: decode a BMP, JPEG, PNG or GIF (its first frame) with Qt's
// readers, scale it by nearest neighbour and reduce it to black and white by a fixed threshold.
// The result is a QImage::Format_Mono bitmap whose index 0 is black and 1 white, the same
// sense as the BMP files written from it.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

enum class PictureStatus {
    Ok,
    FileMissing,
    UnknownType, // an extension we have no decoder for
    Unreadable,  // empty, corrupt, truncated or not what its extension says
    TooLarge,    // refused before decoding or allocating: too many pixels, or a scaled size
                 // that is empty or beyond what the raster header can count
};

struct MonoPictureResult {
    PictureStatus status = PictureStatus::Ok;
    QImage bitmap;  // when status is Ok
    QString detail; // why not, for the message
};

// Decoding is refused above this many source pixels (a 32-bit decoded image of 256 MB), and
// bitmaps whose rows or bands do not fit the 16-bit counts of the raster header.
inline constexpr qint64 MaxSourcePixels = qint64(1) << 26;
inline constexpr int MaxBitmapSide = 0xFFFF * 8;

// The decoder for a file by its extension ("bmp", "jpg", "png", "gif", in any case); empty
// for every other extension.
QByteArray PictureFormatFor(const QString &path);

// round(scale x width) by round(scale x height), halves going to the even neighbour.
QSize ScaledPictureSize(QSize source, float scale);

// One pass over the decoded picture: target pixel (x, y) takes source pixel
// (floor(x*w/W), floor(y*h/H)) and is white when R + G + B > 382 after compositing the
// pixel over white, so transparent areas stay white.
QImage ToMonoBitmap(const QImage &picture, QSize target);

// Decodes with the given Qt format only (no guessing from the content) and converts.
MonoPictureResult DecodeMonoPicture(QIODevice *device, const QByteArray &format, float scale);
// The same for a file, the decoder chosen by its extension.
MonoPictureResult LoadMonoPicture(const QString &path, float scale);

// The working picture: "CBT.bmp" where the program writes its files.
QString CbtBmpPath();

// Converts the picture at sourcePath and writes the bitmap as a 1-bit BMP to targetPath
// (atomically). On failure shows "_Err_FileNotExist" or "_E_IC" and returns false. The
// bitmap written is also handed back, so what is sent is what was converted even when
// another program rewrites the file meanwhile.
bool ConvertImageToMonoBmp(const QString &sourcePath, const QString &targetPath, float scale, QImage *bitmap = nullptr);

// The widest picture a printer of the given "dpi" answer prints: 1248 dots at 300 dpi,
// 864 dots otherwise.
int MaxPictureWidth(const QString &dpiAnswer);
// True when the bitmap is at most maxWidth dots wide; otherwise shows "_E_ITW".
bool CheckBitmapWidth(const QImage &bitmap, int maxWidth);
