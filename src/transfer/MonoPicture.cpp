#include "transfer/MonoPicture.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "transfer/MonoBmp.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <array>
#include <cmath>
#include <vector>

namespace {
// A pixel is white when its composite over white has R + G + B > 382 (the nearer of black
// and white). The sums are compared before dividing by 255, so no rounding moves a pixel.
bool IsWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    const int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel);
    return sum * alpha + 3 * 255 * (255 - alpha) > 382 * 255;
}

bool IsWhitePremultiplied(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) + 3 * (255 - qAlpha(pixel)) > 382;
}

using PaletteWhites = std::array<quint8, 256>;

PaletteWhites PaletteWhitesOf(const QImage &picture)
{
    PaletteWhites whites;
    whites.fill(IsWhite(0)); // indices beyond the table read as transparent
    const QList<QRgb> table = picture.colorTable();
    for (qsizetype i = 0; i < qMin<qsizetype>(table.size(), 256); ++i)
        whites[size_t(i)] = IsWhite(table[i]);
    return whites;
}

// Whether each pixel of source row y is white. The formats Qt's readers give for ordinary
// pictures are read straight from the scan line; the rest (16-bit, 1-bit, ...) pixel by pixel.
void ClassifyRow(const QImage &picture, int y, const PaletteWhites &palette, quint8 *white)
{
    const int width = picture.width();
    const uchar *line = picture.constScanLine(y);
    const auto *rgb = reinterpret_cast<const QRgb *>(line);
    switch (picture.format()) {
    case QImage::Format_RGB32:
        for (int x = 0; x < width; ++x)
            white[x] = qRed(rgb[x]) + qGreen(rgb[x]) + qBlue(rgb[x]) > 382;
        break;
    case QImage::Format_ARGB32:
        for (int x = 0; x < width; ++x)
            white[x] = IsWhite(rgb[x]);
        break;
    case QImage::Format_ARGB32_Premultiplied:
        for (int x = 0; x < width; ++x)
            white[x] = IsWhitePremultiplied(rgb[x]);
        break;
    case QImage::Format_Indexed8:
        for (int x = 0; x < width; ++x)
            white[x] = palette[line[x]];
        break;
    case QImage::Format_Grayscale8:
        for (int x = 0; x < width; ++x)
            white[x] = 3 * line[x] > 382;
        break;
    default:
        for (int x = 0; x < width; ++x)
            white[x] = IsWhite(picture.pixel(x, y));
        break;
    }
}

// Qt's BMP reader hands back a picture cut short without an error, its missing rows never
// written, so a truncated file would print whatever memory held. The header tells how many
// bytes an uncompressed picture needs; compressed ones are left to the reader.
bool BmpCutShort(QIODevice *device)
{
    const QByteArray header = device->peek(34);
    if (header.size() < 34 || !header.startsWith("BM"))
        return false;
    const auto field32 = [&header](int offset) { return qFromLittleEndian<qint32>(header.constData() + offset); };
    const qint64 dataOffset = quint32(field32(10));
    const qint64 width = field32(18), height = qAbs(qint64(field32(22)));
    const int bitsPerPixel = qFromLittleEndian<quint16>(header.constData() + 28);
    const qint32 compression = field32(30);
    const bool uncompressed = compression == 0 || compression == 3; // plain rows or bit fields
    if (field32(14) < 40 || !uncompressed || width <= 0)
        return false;
    const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 rowBytes = device->size() - device->pos() - dataOffset;
    if (rowBytes < 0)
        return true;
    // Divided, not multiplied: a hostile header's row bytes times its height overflows 64 bits.
    return stride > 0 && rowBytes / stride < height;
}

// Eight 0/1 pixels to a byte, the first pixel in bit 7; the unused bits of the last byte stay 0.
void PackRow(const quint8 *white, int width, uchar *out)
{
    int x = 0;
    for (; x + 8 <= width; x += 8, ++out)
        *out = uchar(white[x] << 7 | white[x + 1] << 6 | white[x + 2] << 5 | white[x + 3] << 4 | white[x + 4] << 3 |
                     white[x + 5] << 2 | white[x + 6] << 1 | white[x + 7]);
    if (x < width) {
        uchar last = 0;
        for (int b = 0; x + b < width; ++b)
            last |= uchar(white[x + b] << (7 - b));
        *out = last;
    }
}

bool BitmapFits(QSize size)
{
    return size.width() <= MaxBitmapSide && size.height() <= MaxBitmapSide;
}

QString SizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Refuses sizes that cannot be converted, before anything is allocated for them.
MonoPictureResult CheckSizes(QSize source, float scale)
{
    if (qint64(source.width()) * source.height() > MaxSourcePixels)
        return {PictureStatus::TooLarge,
                {},
                QStringLiteral("%1 pixels, more than %2").arg(SizeText(source)).arg(MaxSourcePixels)};
    const QSize target = ScaledPictureSize(source, scale);
    if (target.isEmpty() || !BitmapFits(target))
        return {PictureStatus::TooLarge, {}, QStringLiteral("scaled size %1").arg(SizeText(target))};
    return {};
}
} // namespace

QByteArray PictureFormatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bmp")
        return "bmp";
    if (suffix == u"jpg")
        return "jpeg";
    if (suffix == u"png")
        return "png";
    if (suffix == u"gif")
        return "gif";
    return {};
}

QSize ScaledPictureSize(QSize source, float scale)
{
    const auto scaled = [scale](int side) {
        const double value = std::nearbyint(double(scale) * side);
        if (!(value >= 0)) // a negative or undefined magnification gives nothing
            return 0;
        return value <= MaxBitmapSide ? int(value) : MaxBitmapSide + 1;
    };
    return {scaled(source.width()), scaled(source.height())};
}

QImage ToMonoBitmap(const QImage &picture, QSize target)
{
    QImage bitmap(target, QImage::Format_Mono);
    if (bitmap.isNull())
        return bitmap;
    bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int w = picture.width(), h = picture.height();
    const int W = target.width(), H = target.height();
    const qsizetype rowBytes = (qsizetype(W) + 7) / 8;

    std::vector<int> sourceX(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x)
        sourceX[size_t(x)] = int(qint64(x) * w / W);
    const PaletteWhites palette = PaletteWhitesOf(picture);
    std::vector<quint8> white(static_cast<size_t>(w));
    // The source row stretched to the target width; at magnification 1 the source row itself.
    std::vector<quint8> stretched(W == w ? 0 : static_cast<size_t>(W));

    int lastSourceY = -1;
    for (int y = 0; y < H; ++y) {
        uchar *out = bitmap.scanLine(y);
        const int sourceY = int(qint64(y) * h / H);
        if (sourceY == lastSourceY) { // enlargement repeats the row above
            std::copy_n(bitmap.constScanLine(y - 1), rowBytes, out);
            continue;
        }
        lastSourceY = sourceY;
        ClassifyRow(picture, sourceY, palette, white.data());
        const quint8 *row = white.data();
        if (W != w) {
            for (int x = 0; x < W; ++x)
                stretched[size_t(x)] = white[size_t(sourceX[size_t(x)])];
            row = stretched.data();
        }
        PackRow(row, W, out);
    }
    return bitmap;
}

MonoPictureResult DecodeMonoPicture(QIODevice *device, const QByteArray &format, float scale)
{
    if (format == "bmp" && BmpCutShort(device))
        return {PictureStatus::Unreadable, {}, QStringLiteral("the file is cut short")};
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    const QSize announced = reader.size();
    if (announced.isValid()) {
        if (MonoPictureResult refused = CheckSizes(announced, scale); refused.status != PictureStatus::Ok)
            return refused;
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return {PictureStatus::Unreadable, {}, reader.errorString()};
    if (MonoPictureResult refused = CheckSizes(picture.size(), scale); refused.status != PictureStatus::Ok)
        return refused;
    QImage bitmap = ToMonoBitmap(picture, ScaledPictureSize(picture.size(), scale));
    if (bitmap.isNull())
        return {PictureStatus::TooLarge, {}, QStringLiteral("out of memory")};
    return {PictureStatus::Ok, std::move(bitmap), {}};
}

MonoPictureResult LoadMonoPicture(const QString &path, float scale)
{
    if (!QFileInfo(path).isFile())
        return {PictureStatus::FileMissing, {}, path};
    const QByteArray format = PictureFormatFor(path);
    if (format.isEmpty())
        return {PictureStatus::UnknownType, {}, QFileInfo(path).suffix()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {PictureStatus::Unreadable, {}, file.errorString()};
    return DecodeMonoPicture(&file, format, scale);
}

QString CbtBmpPath()
{
    return WritableAppPath() + QStringLiteral("CBT.bmp");
}

bool ConvertImageToMonoBmp(const QString &sourcePath, const QString &targetPath, float scale, QImage *bitmap)
{
    MonoPictureResult result = LoadMonoPicture(sourcePath, scale);
    if (result.status == PictureStatus::FileMissing) {
        ShowError(LangText(QStringLiteral("_Err_FileNotExist")));
        return false;
    }
    if (result.status == PictureStatus::Ok && SaveMonoBmp(result.bitmap, targetPath, &result.detail)) {
        if (bitmap)
            *bitmap = std::move(result.bitmap);
        return true;
    }
    QString text = LangText(QStringLiteral("_E_IC"));
    if (!result.detail.isEmpty())
        text += QStringLiteral(": ") + result.detail;
    ShowError(text);
    return false;
}

int MaxPictureWidth(const QString &dpiAnswer)
{
    return dpiAnswer.trimmed() == u"300" ? 1248 : 864;
}

bool CheckBitmapWidth(const QImage &bitmap, int maxWidth)
{
    if (bitmap.width() <= maxWidth)
        return true;
    ShowError(LangText(QStringLiteral("_E_ITW")));
    return false;
}
