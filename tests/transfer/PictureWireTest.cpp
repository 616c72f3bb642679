/*
 * Checks how a one-bit bitmap becomes the bytes each printer language downloads. PackMonoRows
 * packs rows in either ink sense, and GeneralRaster adds a band header and padding. ZplGraphic,
 * TsplBitmapFile and DplImage wrap the rows, or a BMP file, in their commands. The DirectPath
 * functions then decide from edition, model and language answer whether that direct way is used
 * and under what name the picture is stored.
 */
#include "transfer/PictureWire.h"
#include "PictureFixture.h"
#include "transfer/DirectPath.h"
#include "transfer/MonoBmp.h"
#include "transfer/MonoPicture.h"

namespace {

QByteArray Hex(const char *text)
{
    // Spaces only group the hex digits in the tables below.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// 10 x 3: alternating pixels, a black row, a white row. Two bytes a row, six unused bits.
QImage SmallLogo()
{
    // Built through ToMonoBitmap, so the packing sees the same Format_Mono bitmap a conversion
    // yields.
    return ToMonoBitmap(PictureFromRows({"#.#.#.#.#.", "##########", ".........."}), {10, 3});
}

TEST(PackMonoRows, UnusedBitsReadAsWhiteInEitherSense)
{
    struct Case {
        const char *row;
        InkSense ink;
        const char *packed;
    };
    // Bits past the last pixel take the white value of the sense. Nine black pixels give FF 80
    // when a set bit is black and 00 7F when it is white, and an 8-pixel row needs no padding
    // byte.
    for (const Case &c :
         {Case{"#########", InkSense::SetBitBlack, "FF 80"}, Case{".........", InkSense::SetBitBlack, "00 00"},
          Case{"#########", InkSense::SetBitWhite, "00 7F"}, Case{".........", InkSense::SetBitWhite, "FF FF"},
          Case{"#.......#", InkSense::SetBitBlack, "80 80"}, Case{"########", InkSense::SetBitBlack, "FF"},
          Case{"#......#", InkSense::SetBitWhite, "7E"}}) {
        const QString row = QString::fromLatin1(c.row);
        const QImage bitmap = ToMonoBitmap(PictureFromRows({row}), {int(row.size()), 1});
        EXPECT_EQ(PackMonoRows(bitmap, c.ink), Hex(c.packed)) << c.row;
    }
}

TEST(GeneralRaster, CountsBandsAndFillsTheLastBandWithZeroRows)
{
    // The header is two little-endian 16-bit counts: bytes a row (2) and bands (1). The rows AA
    // 80, FF C0 and 00 00 are followed by five zero rows that fill the 8-row band.
    EXPECT_EQ(GeneralRaster(SmallLogo()), Hex("02 00 01 00  AA 80 FF C0 00 00  00 00 00 00 00 00 00 00 00 00"));

    QImage tenRows(9, 10, QImage::Format_Mono);
    tenRows.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    tenRows.fill(0); // all black
    const QByteArray raster = GeneralRaster(tenRows);
    // Ten rows need two 8-row bands, so 16 rows of 2 bytes follow the 4-byte header, and the last
    // 6 rows are zero.
    ASSERT_EQ(raster.size(), 4 + 2 * 16);
    EXPECT_EQ(raster.first(4), Hex("02 00 02 00"));
    EXPECT_EQ(raster.sliced(4, 20), Hex("FF 80").repeated(10));
    EXPECT_EQ(raster.sliced(24), QByteArray(12, '\0'));
}

TEST(WireForms, ZplGraphicIsHexWithCounts)
{
    // The counts are total bytes (3 rows x 2 = 6) and bytes a row (2), followed by the rows as hex
    // with no band padding.
    EXPECT_EQ(ZplGraphic(SmallLogo(), "LOGO.GRF"), QByteArray("~DGE:LOGO.GRF,6,2,AA80FFC00000"));
}

TEST(WireForms, TsplBitmapFileHasTheBmpHeaderAndUnpaddedRows)
{
    // The size 68 is the 62-byte header plus 6 pixel bytes. Rows are 2 bytes each, not padded to
    // 4, start with the top row and use a set bit for white, so the alternating row is 55 7F.
    const QByteArray expected =
        QByteArray("DOWNLOAD E,\"LOGO.BMP\",68,") +
        Hex("42 4D 44 00 00 00 00 00 00 00 3E 00 00 00"       // BM, file size 68, pixel data at 62
            "28 00 00 00 0A 00 00 00 03 00 00 00 01 00 01 00" // 40, width 10, height 3, 1 plane, 1 bit
            "00 00 00 00 06 00 00 00"                         // no compression, 6 bytes of pixels
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
            "00 00 00 00 FF FF FF 00" // black, white
            "55 7F 00 3F FF FF");
    EXPECT_EQ(TsplBitmapFile(SmallLogo(), "LOGO.BMP"), expected);
}

TEST(WireForms, DplImageSendsTheWholeBmpFileWithTheControlCharacters)
{
    const QByteArray bmp = MonoBmpFileBytes(SmallLogo());
    const QByteArray file = Hex("42 4D 4A 00 00 00 00 00 00 00 3E 00 00 00"
                                "28 00 00 00 0A 00 00 00 03 00 00 00 01 00 01 00"
                                "00 00 00 00 0C 00 00 00"
                                "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                "00 00 00 00 FF FF FF 00"
                                "FF C0 00 00  00 00 00 00  55 40 00 00"); // bottom row first, 4-byte rows
    // The 62-byte header plus 3 rows of 4 bytes gives the 74 bytes (4A) announced in the header.
    ASSERT_EQ(bmp, file);
    EXPECT_EQ(QImage::fromData(bmp, "bmp").convertToFormat(QImage::Format_RGB32),
              SmallLogo().convertToFormat(QImage::Format_RGB32))
        << "an ordinary reader sees the same picture";

    struct Case {
        const char *answer;
        const char *prefix;
    };
    // An empty answer gets the same prefix as standard, and every case is followed by the whole
    // BMP file unchanged.
    for (const Case &c :
         {Case{"standard", "01 44 02 49 45 42 4C 4F 47 4F 0D"}, Case{"alternate", "5E 44 7E 49 45 42 4C 4F 47 4F 0D"},
          Case{"alternate-2", "5E 44 7E 49 45 42 4C 4F 47 4F 7C"}, Case{"", "01 44 02 49 45 42 4C 4F 47 4F 0D"}}) {
        EXPECT_EQ(DplImage(bmp, "LOGO", DplControlCharsFor(c.answer)), Hex(c.prefix) + file) << c.answer;
    }
}

TEST(WireForms, AnEmptyRowWidthGivesEmptyRows)
{
    const QImage none;
    // A null image has no rows, so the raster counts are zero and the ZPL command carries 0,0 with
    // no data.
    EXPECT_TRUE(PackMonoRows(none, InkSense::SetBitBlack).isEmpty());
    EXPECT_EQ(GeneralRaster(none), Hex("00 00 00 00"));
    EXPECT_EQ(ZplGraphic(none, "N.GRF"), QByteArray("~DGE:N.GRF,0,0,"));
}

TEST(DirectPath, TheEditionModelAndLanguageChooseTheWayAndTheName)
{
    EXPECT_EQ(DirectLanguageFromPpl("tsc"), DirectLanguage::Tspl);
    EXPECT_EQ(DirectLanguageFromPpl("zpl"), DirectLanguage::Zpl);
    EXPECT_EQ(DirectLanguageFromPpl("dpl"), DirectLanguage::Dpl);
    // Language answers are matched case-sensitively, so TSC in capitals and an empty answer both
    // give None.
    EXPECT_EQ(DirectLanguageFromPpl("TSC"), DirectLanguage::None);
    EXPECT_EQ(DirectLanguageFromPpl(""), DirectLanguage::None);

    EXPECT_TRUE(UsesDirectLanguagePath("Label_Channel", "Oak100"));
    EXPECT_TRUE(UsesDirectLanguagePath("Label_Ostvik_Custom", "Osprey")) << "the extended list";
    EXPECT_FALSE(UsesDirectLanguagePath("", "Oak100"));
    EXPECT_FALSE(UsesDirectLanguagePath("Label_Channel", "Oak"));

    // Only the DPL language asks for the control codes, and then only for some models.
    EXPECT_TRUE(AsksDplControlCodes("Heron", DirectLanguage::Dpl));
    EXPECT_FALSE(AsksDplControlCodes("Osprey", DirectLanguage::Dpl));
    EXPECT_FALSE(AsksDplControlCodes("Heron", DirectLanguage::Zpl));

    struct Case {
        const char *edition, *model;
        DirectLanguage language;
        const char *stored;
    };
    for (const Case &c : {Case{"Label_Channel", "Oak100", DirectLanguage::Tspl, "logo.BMP"},
                          Case{"Label_Ostvik_Custom", "Egret", DirectLanguage::Dpl, "logo"},
                          Case{"Label_Channel", "Oak100", DirectLanguage::Zpl, "logo.GRF"},
                          Case{"Label_Channel", "Osprey", DirectLanguage::Dpl, "logo.GRF"},
                          Case{"Label_Channel", "Osprey", DirectLanguage::Tspl, "logo.GRF"},
                          Case{"", "Oak100", DirectLanguage::Tspl, "logo.GRF"},
                          Case{"Label_Channel", "Rowan58", DirectLanguage::None, "logo.GRF"}}) {
        // TSPL keeps the base name with .BMP, and DPL on Label_Ostvik_Custom with Egret stores the
        // bare name. Every other case here falls back to the base name with .GRF.
        EXPECT_EQ(StoredPictureName("/pictures/logo.png", PictureNamingFor(c.edition, c.model, c.language)), c.stored)
            << c.edition << " " << c.model;
    }
    // Bare naming drops only the extension and keeps the space.
    EXPECT_EQ(StoredPictureName("my logo.jpg", PictureNaming::Bare), "my logo");
    EXPECT_EQ(StoredPictureName("ab", PictureNaming::Grf), "GRF");
}

} // namespace
