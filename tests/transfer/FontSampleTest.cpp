// The font window's sample jobs, byte for byte, and which form a printer gets.
#include "transfer/FontSample.h"
#include <gtest/gtest.h>

namespace {

// One request shared by all cases: font, prefix, text, a 60 × 40 mm size and a position of 7, 123.
FontSampleRequest Sample()
{
    FontSampleRequest sample;
    sample.font = "ABC.ttf";
    sample.prefix = "E_";
    sample.text = "Hi";
    sample.widthMm = 60;
    sample.heightMm = 40;
    sample.x = 7;
    sample.y = 123;
    return sample;
}

TEST(FontSample, EachFormIsTheJobItsPrinterTakes)
{
    struct Case {
        FontSampleForm form;
        QByteArray job;
    };
    // Only the DplDirect job carries the position (as 0123 and 0007) and the size (as 600 and
    // 400). The Zpl job uses the "E_" prefix and the IbisUtf8 job uses "E:". The Tspl job states
    // the size in mm, and the Plain job is just the text and CR LF.
    const Case cases[] = {
        {FontSampleForm::IbisUtf8, "^XA\r\n^CI28\r\n^FO50,50\r\n^A@N,40,40,E:ABC.ttf\r\n^FDHi^FS\r\n^XZ\r\n"},
        {FontSampleForm::DplDirect,
         "\x02m\r\n\x02KcLW600;CL400\r\n\x02L\r\n1911ABC01230007P010P010Hi\r\nE\r\r\n"},
        {FontSampleForm::Cpcl, "! 0 20 20 60 1\r\nT 9 0 8 8 Hi\r\nFORM\r\nPRINT\r\n"},
        {FontSampleForm::Tspl, "SIZE 60 mm,40 mm\r\nCLS\r\nTEXT 10,10,\"ABC.ttf\",0,48,48,\"Hi\"\r\nPRINT 1,1\r\n"},
        {FontSampleForm::Zpl, "^XA\r\n^A@N,50,50,E_ABC.ttf\r\n^FO100,100\r\n^FDHi^FS\r\n^XZ\r\n"},
        {FontSampleForm::Epl, "N\r\nA300,10,0,1,2,2,N,\"Hi\"\r\nP1\r\n"},
        {FontSampleForm::Plain, "Hi\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FontSampleJob(c.form, Sample()), c.job) << int(c.form);
}

TEST(FontSample, DplTakesTheDoubleByteIdAndThePrintersControlCharacters)
{
    FontSampleRequest sample = Sample();
    sample.doubleByteId = true;
    const DplControlChars alternate2{'^', '~', '|', 0x1B, '@'};
    // With doubleByteId the first letter of the font id becomes 'U'. The alternate control
    // characters replace STX with '~' and CR with '|', so every line ends "|\n".
    EXPECT_EQ(FontSampleJob(FontSampleForm::DplDirect, sample, alternate2),
              "~m|\n~KcLW600;CL400|\n~L|\n1911UBC01230007P010P010Hi|\nE||\n");
}

TEST(FontSample, TheUtf8BoxEncodesTheWholeJob)
{
    FontSampleRequest sample = Sample();
    sample.text = QString::fromUtf8("€ü");
    sample.utf8 = true;
    // The text is sent as UTF-8: € as E2 82 AC and ü as C3 BC.
    EXPECT_EQ(FontSampleJob(FontSampleForm::Plain, sample), "\xE2\x82\xAC\xC3\xBC\r\n");
}

TEST(FontSample, FormFollowsModelThenDplThenCommandSet)
{
    struct Case {
        bool ibis, dpl, tspl;
        int protocol;
        FontSampleForm form;
    };
    // ibis wins over dpl, and dpl wins over tspl. With tspl set, protocol 3 gives Cpcl and 4 gives
    // Tspl. Without any flag, protocols 1, 4, 5 and 0 give Tspl, Zpl, Epl and Plain.
    const Case cases[] = {
        {true, true, false, 3, FontSampleForm::IbisUtf8},  {false, true, false, 3, FontSampleForm::DplDirect},
        {false, false, true, 3, FontSampleForm::Cpcl},     {false, false, true, 4, FontSampleForm::Tspl},
        {false, false, false, 1, FontSampleForm::Tspl},    {false, false, false, 4, FontSampleForm::Zpl},
        {false, false, false, 5, FontSampleForm::Epl},     {false, false, false, 0, FontSampleForm::Plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FontSampleFormFor(c.ibis, c.dpl, c.tspl, c.protocol), c.form)
            << c.ibis << c.dpl << c.tspl << c.protocol;
}

} // namespace
