/*
 * Checks the path from a picture file to the one-bit bitmap a label printer is sent.
 * ScaledPictureSize picks the target size, ToMonoBitmap samples and thresholds the pixels, and
 * ConvertImageToMonoBmp decodes by extension (PictureFormatFor), converts and writes CBT.bmp.
 * DecodeMonoPicture is driven from a device to show that oversized sources and nonsense scales are
 * refused before a bitmap exists. Refusals are checked by the single error they raise and by the
 * working picture being left as it was. MaxPictureWidth and CheckBitmapWidth then bound the width
 * by the resolution answer.
 */
#include "transfer/MonoPicture.h"
#include "PictureFixture.h"
#include "paths/TestPaths.h"
#include "transfer/MonoBmp.h"
#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <limits>

namespace {

// Halves round to even: 101 x 1.5 = 151.5 gives 152, but 103 x 1.5 = 154.5 gives 154. Likewise 3 x
// 2.5 = 7.5 gives 8, while 5 x 2.5 = 12.5 gives 12.
TEST(ScaledPictureSize, RoundsHalvesToEven)
{
    struct Case {
        int side;
        float scale;
        int expected;
    };
    for (const Case c : {Case{101, 1.5f, 152}, Case{103, 1.5f, 154}, Case{100, 1.0f, 100}, Case{3, 2.5f, 8},
                         Case{5, 2.5f, 12}, Case{7, 3.0f, 21}, Case{1, 1.5f, 2}}) {
        EXPECT_EQ(ScaledPictureSize({c.side, c.side}, c.scale), QSize(c.expected, c.expected))
            << c.side << " x " << c.scale;
    }
}

TEST(ToMonoBitmap, EnlargesByRepeatingTheNearestSourcePixelAndShrinksBySkipping)
{
    const QImage source = PictureFromRows({"#.#", "...", "##."});
    // Target (x, y) takes source (floor(x*w/W), floor(y*h/H)).
    EXPECT_EQ(RowsOf(ToMonoBitmap(source, {4, 4})), QStringList({"##.#", "##.#", "....", "###."}));
    // With W = 6 and w = 3, target column x reads source column floor(x/2), so every source column
    // is doubled while the three rows map one to one.
    EXPECT_EQ(RowsOf(ToMonoBitmap(source, {6, 3})), QStringList({"##..##", "......", "####.."}));
    // Shrinking to 2 x 2 reads columns and rows 0 and floor(1*3/2) = 1, so the third source row
    // and column are skipped.
    EXPECT_EQ(RowsOf(ToMonoBitmap(source, {2, 2})), QStringList({"#.", ".."}));
}

// The same pixels in every pixel format a decoder may hand over: the threshold and the
// composite over white must not depend on the format.
TEST(ToMonoBitmap, ThresholdAndTransparencyAreTheSameInEveryFormat)
{
    struct Pixel {
        QRgb argb;
        bool white;
        const char *what;
    };
    // Opaque pixels turn white from a channel sum of 383 upward, and the labelled sums bracket
    // that edge. Alpha pixels are composited over white first, so black at alpha 128 becomes 127
    // per channel (sum 381) and stays black.
    const std::vector<Pixel> pixels = {
        {qRgb(127, 127, 127), false, "grey 127 (sum 381)"},
        {qRgb(128, 128, 128), true, "grey 128 (sum 384)"},
        {qRgb(255, 127, 0), false, "sum 382"},
        {qRgb(255, 128, 0), true, "sum 383"},
        {qRgba(0, 0, 0, 0), true, "transparent black"},
        {qRgba(0, 0, 0, 128), false, "black at alpha 128 (composite 127)"},
        {qRgba(0, 0, 0, 127), true, "black at alpha 127 (composite 128)"},
        {qRgba(255, 255, 255, 0), true, "transparent white"},
    };
    // Built once in ARGB32 and then converted, so every format below starts from the same colours.
    QImage reference(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (size_t i = 0; i < pixels.size(); ++i)
        reference.setPixel(int(i), 0, pixels[i].argb);

    // Indexed8 sits with the alpha formats: the test expects its colour table to carry the
    // transparency through.
    for (const auto format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA64,
                              QImage::Format_RGBA8888, QImage::Format_Indexed8}) {
        const QImage bitmap = ToMonoBitmap(reference.convertToFormat(format), reference.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(qGray(bitmap.pixel(int(i), 0)) == 255, pixels[i].white)
                << pixels[i].what << " in format " << format;
    }
    // Formats without alpha see only the opaque pixels.
    for (const auto format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        // Only the first two pixels, opaque grey 127 and 128, are kept, since dropping alpha would
        // change the transparent ones.
        const QImage bitmap = ToMonoBitmap(reference.copy(0, 0, 2, 1).convertToFormat(format), {2, 1});
        EXPECT_EQ(RowsOf(bitmap), QStringList({"#."})) << "format " << format;
    }
}

TEST(ToMonoBitmap, IsOneBitWithBlackAtIndexZero)
{
    const QImage bitmap = ToMonoBitmap(PictureFromRows({"#."}), {2, 1});
    EXPECT_EQ(bitmap.format(), QImage::Format_Mono);
    EXPECT_EQ(bitmap.colorTable(), QList<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // Format_Mono packs the leftmost pixel in the highest bit, so black then white gives top bits
    // 0 and 1: 0x40.
    EXPECT_EQ(bitmap.constScanLine(0)[0] & 0xC0, 0x40) << "a set bit is white";
}

TEST(PictureFormatFor, ChoosesTheDecoderByTheExtension)
{
    EXPECT_EQ(PictureFormatFor("/a/logo.bmp"), "bmp");
    // The extension is matched regardless of case, and only the last suffix counts, so x.y.Png is
    // png.
    EXPECT_EQ(PictureFormatFor("photo.JPG"), "jpeg");
    EXPECT_EQ(PictureFormatFor("x.y.Png"), "png");
    EXPECT_EQ(PictureFormatFor("anim.gif"), "gif");
    // Only .jpg maps to jpeg. A .jpeg or .tif name, a trailing dot and no extension all give an
    // empty format.
    for (const char *other : {"photo.jpeg", "scan.tif", "logo", "logo.png.txt", "logo."})
        EXPECT_TRUE(PictureFormatFor(other).isEmpty()) << other;
}

class ConvertImage : public PictureFixture {
protected:
    // Converts to CBT.bmp and returns what the file holds, read back by Qt's own reader.
    QImage convert(const QString &source, float scale = 1.0f)
    {
        QImage handedBack;
        EXPECT_TRUE(ConvertImageToMonoBmp(source, CbtBmpPath(), scale, &handedBack))
            << messages->texts().join('|').toStdString();
        QFile file(CbtBmpPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The returned bitmap must be byte for byte what was written, so the file and the picture
        // handed back cannot drift apart.
        EXPECT_EQ(written, MonoBmpFileBytes(handedBack)) << "the file holds the bitmap handed back";
        // Decoding with Qt's bmp reader checks that an ordinary decoder accepts the written
        // header.
        return QImage::fromData(written, "bmp");
    }

    void expectRefused(const QString &source, const QString &message)
    {
        // Seeding CBT.bmp with known bytes lets the end of the helper show that a refused
        // conversion wrote nothing over it.
        const QByteArray previous = "previous picture";
        writeBytes("CBT.bmp", previous);
        messages->clear();
        EXPECT_FALSE(ConvertImageToMonoBmp(source, CbtBmpPath(), 1.0f)) << source.toStdString();
        const QStringList errors = messages->texts(MessageKind::Error);
        // ASSERT leaves only this helper, so a missing or extra error skips the file check while
        // the caller's next refusal still runs.
        ASSERT_EQ(errors.size(), 1) << source.toStdString();
        // Only the start is compared, since some refusals append a reason after the language text.
        EXPECT_TRUE(errors[0].startsWith(message)) << errors[0].toStdString();
        QFile file(CbtBmpPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), previous) << "a failed conversion leaves the working picture as it was";
    }
};

TEST_F(ConvertImage, ReadsEveryPictureTypeAndScales)
{
    // At scale 1.5 each 2 x 2 block becomes 3 x 3 (4 x 1.5 = 6), as the expected rows show.
    const QImage drawing = PictureFromRows({"##..", "##..", "..##", "..##"});
    for (const char *name : {"logo.bmp", "logo.png", "logo.jpg", "LOGO.PNG"}) {
        const QImage bitmap =
            convert(savePicture(name, drawing, QFileInfo(name).suffix().toLower() == "jpg" ? "jpeg" : nullptr), 1.5f);
        EXPECT_EQ(RowsOf(bitmap), QStringList({"###...", "###...", "###...", "...###", "...###", "...###"})) << name;
        EXPECT_EQ(bitmap.depth(), 1);
    }
}

TEST_F(ConvertImage, PalettedSixteenBitAndTransparentPicturesConvert)
{
    const QImage drawing = PictureFromRows({"#.", ".#"});
    // Only (0,0) and (1,1) are opaque black. The rest are fully transparent and must come out
    // white, giving the drawing's diagonal.
    QImage transparent(2, 2, QImage::Format_ARGB32);
    transparent.fill(qRgba(0, 0, 0, 0));
    transparent.setPixel(0, 0, qRgb(0, 0, 0));
    transparent.setPixel(1, 1, qRgba(0, 0, 0, 255));
    const struct {
        const char *name;
        QImage picture;
    } cases[] = {
        {"palette.png", drawing.convertToFormat(QImage::Format_Indexed8)},
        {"palette.bmp", drawing.convertToFormat(QImage::Format_Indexed8)},
        {"mono.bmp", drawing.convertToFormat(QImage::Format_Mono)},
        {"deep.png", drawing.convertToFormat(QImage::Format_RGBA64)},
        {"grey.png", drawing.convertToFormat(QImage::Format_Grayscale16)},
        {"transparent.png", transparent},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowsOf(convert(savePicture(c.name, c.picture))), QStringList({"#.", ".#"})) << c.name;
}

TEST_F(ConvertImage, AnAnimatedGifGivesItsFirstFrameWithTransparencyAsWhite)
{
    const QString gif = TrelSourceDir() + QStringLiteral("/tests/transfer/fixtures/two_frames.gif");
    // Frame 1 is black, white and a transparent colour; frame 2 is all black.
    EXPECT_EQ(RowsOf(convert(gif)), QStringList({"#.#.", ".#.#"}));
}

// A 1-bit BMP header announcing a size, with no pixel data behind it.
QByteArray BmpHeaderOnly(int width, int height)
{
    // The size field is the 1-bit row rounded up to 32 pixels, in bytes, times the height,
    // computed in 64 bits. A width of 20000 gives 625 x 4 = 2500 bytes a row and 50,000,000 bytes
    // for 20000 rows. A zero width gives 0.
    return BMPHeaderbyte(quint32((width + 31) / 32 * 4 * qint64(height)), width, height);
}

// A 32-bit BMP header announcing the largest size the fields hold: its row bytes times its
// height is beyond any 64-bit count.
QByteArray BmpHeaderBeyondCounting()
{
    // The height is the most negative 32-bit value, so the row count it announces is 2^31.
    QByteArray header = BMPHeaderbyte(0, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min());
    // Offset 28 is the bits-per-pixel field of the BMP info header. Setting it to 32 makes each
    // pixel four bytes.
    header[28] = 32;
    return header;
}

// A GIF announcing a 20000 x 20000 picture in a few bytes.
QByteArray HugeGif()
{
    // Only a few dozen bytes, so a refusal can come only from the announced size and not from the
    // data.
    QByteArray gif = QByteArray::fromHex("474946383961 204E 204E 80 00 00 000000FFFFFF");
    gif += QByteArray::fromHex("2C 0000 0000 204E 204E 00 02024C01 00 3B");
    return gif;
}

TEST_F(ConvertImage, BadPicturesAreRefusedWithTheirMessage)
{
    // A valid PNG held in memory, used below whole, halved and under wrong names.
    QBuffer pngBytes;
    pngBytes.open(QIODevice::WriteOnly);
    PictureFromRows({"#.#.#.#.", "........"}).save(&pngBytes, "png");

    // A missing source gets NoFile. Every other case here gets NotConverted, some with a reason
    // after it.
    expectRefused(path("missing.png"), "NoFile");
    expectRefused(writeBytes("empty.png", {}), "NotConverted");
    expectRefused(writeBytes("zero.bmp", BmpHeaderOnly(0, 4)), "NotConverted");
    expectRefused(writeBytes("corrupt.png", QByteArray(64, '\x5A')), "NotConverted");
    expectRefused(writeBytes("cut.png", pngBytes.data().first(pngBytes.data().size() / 2)), "NotConverted");
    // PNG bytes named .jpg go to the jpeg decoder, since the format follows the extension, and
    // fail there.
    expectRefused(writeBytes("png.jpg", pngBytes.data()), "NotConverted");
    QBuffer bmpBytes;
    bmpBytes.open(QIODevice::WriteOnly);
    PictureFromRows({"#.#.#.#.", "........", "########"}).save(&bmpBytes, "bmp");
    // A single byte missing from the pixel data is told apart from other failures by its own
    // reason.
    expectRefused(writeBytes("cut.bmp", bmpBytes.data().chopped(1)), "NotConverted: the file is cut short");
    expectRefused(writeBytes("endless.bmp", BmpHeaderBeyondCounting()), "NotConverted: the file is cut short");
    expectRefused(writeBytes("logo.tif", pngBytes.data()), "NotConverted");
    expectRefused(writeBytes("huge.bmp", BmpHeaderOnly(20000, 20000)), "NotConverted");
    // The GIF refusal quotes the announced size, which is checked before any frame is decoded.
    expectRefused(writeBytes("huge.gif", HugeGif()), "NotConverted: 20000x20000 pixels");
}

TEST_F(ConvertImage, HugeSizesAreRefusedBeforeDecoding)
{
    QByteArray huge = HugeGif();
    QBuffer device(&huge);
    device.open(QIODevice::ReadOnly);
    // Decoding straight from a device leaves out the file layer. TooLarge with a null bitmap shows
    // that no pixels were produced.
    const MonoPictureResult result = DecodeMonoPicture(&device, "gif", 1.0f);
    EXPECT_EQ(result.status, PictureStatus::TooLarge);
    EXPECT_TRUE(result.bitmap.isNull());

    // A picture within the source limit whose enlargement overflows the raster's 16-bit band count.
    QBuffer tall;
    tall.open(QIODevice::WriteOnly);
    // At 1 x 200000 the source is within the limit, but at scale 3 it has 600000 rows. In 8-row
    // bands that is 75000 bands, past the 65535 a 16-bit count holds.
    QImage(1, 200000, QImage::Format_Mono).save(&tall, "bmp");
    tall.close();
    // Closing and reopening read-only turns the written buffer into a source read from its start.
    tall.open(QIODevice::ReadOnly);
    EXPECT_EQ(DecodeMonoPicture(&tall, "bmp", 3.0f).status, PictureStatus::TooLarge);
    // Zero, negative, NaN and huge scales all count as TooLarge rather than being clamped.
    for (const float nonsense : {0.0f, -1.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        // Each decode reads the device, so it is rewound before the next scale.
        tall.seek(0);
        EXPECT_EQ(DecodeMonoPicture(&tall, "bmp", nonsense).status, PictureStatus::TooLarge) << nonsense;
    }
}

TEST_F(ConvertImage, AnUnwritableTargetIsAFailureWithTheReason)
{
    const QString source = savePicture("logo.png", PictureFromRows({"#."}));
    // The target folder does not exist, so the write fails after a good decode.
    EXPECT_FALSE(ConvertImageToMonoBmp(source, path("no-such-folder/CBT.bmp"), 1.0f));
    const QStringList errors = messages->texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("NotConverted: ")) << errors[0].toStdString();
    // The error must carry a reason after the NotConverted text, not the bare text alone.
    EXPECT_GT(errors[0].size(), QString("NotConverted: ").size());
}

TEST_F(ConvertImage, WidthCheckFollowsTheResolution)
{
    // At 300 dpi 1248 pixels are allowed. At 203, with an empty answer and with 600, the limit is
    // 864.
    EXPECT_EQ(MaxPictureWidth("300"), 1248);
    EXPECT_EQ(MaxPictureWidth("203"), 864);
    EXPECT_EQ(MaxPictureWidth(""), 864);
    EXPECT_EQ(MaxPictureWidth("600"), 864);
    struct Case {
        int width;
        QString dpi;
        bool fits;
    };
    // Each width is tried at its limit and one past it. A width of 1000 with no answer is judged
    // against 864.
    for (const Case &c : {Case{864, "203", true}, Case{865, "203", false}, Case{1248, "300", true},
                          Case{1249, "300", false}, Case{1000, "", false}}) {
        messages->clear();
        EXPECT_EQ(CheckBitmapWidth(QImage(c.width, 1, QImage::Format_Mono), MaxPictureWidth(c.dpi)), c.fits)
            << c.width << " at " << c.dpi.toStdString();
        // A refusal raises exactly one TooWide error, and a fitting width raises none.
        EXPECT_EQ(messages->texts(MessageKind::Error), c.fits ? QStringList() : QStringList({"TooWide"}));
    }
}

} // namespace
