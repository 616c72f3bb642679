// What the information, status and scan-test windows make of replies, without a printer: the
// rows and units per model, the status bits as lines, the scanned label.
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/PrinterInformation.h"
#include "service/PrinterStatus.h"
#include "service/ScanTest.h"
#include "support/ShippedModelData.h"
#include <gtest/gtest.h>

namespace {

// Turns spaced hex pairs into bytes by removing the spaces first, so "01 02 03" gives three bytes.
QByteArray Hex(const char *pairs)
{
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

TEST(PrinterInformationUnits, RepliesInTheirUnits)
{
    // Each byte becomes a decimal part; with 4 expected bytes a nonzero fourth adds .Beta and its
    // value while zero adds nothing, and fewer bytes than expected give no value.
    EXPECT_EQ(FormatRawVersion(Hex("01 02 03"), 3), "V 1.2.3");
    EXPECT_EQ(FormatRawVersion(Hex("01 02 03 05"), 4), "V 1.2.3.Beta5");
    EXPECT_EQ(FormatRawVersion(Hex("01 02 03 00"), 4), "V 1.2.3");
    EXPECT_EQ(FormatRawVersion(Hex("0A FF 00"), 3), "V 10.255.0");
    EXPECT_FALSE(FormatRawVersion(Hex("01 02"), 3).has_value());
    EXPECT_FALSE(FormatRawVersion(Hex("01 02 03"), 4).has_value());

    // 0x3E8 is 1000: in JourneyMm that is 1 (m), while in JourneySteps the cases put each step at
    // 0.003 m, so 1000 gives 3 and 0x4D2 = 1234 gives 3.702.
    EXPECT_EQ(FormatJourney(Hex("00 00 03 E8"), LengthUnit::JourneySteps), "3 (m)");
    EXPECT_EQ(FormatJourney(Hex("00 00 03 E8"), LengthUnit::JourneyMm), "1 (m)");
    EXPECT_EQ(FormatJourney(Hex("00 00 04 D2"), LengthUnit::JourneySteps), "3.702 (m)");
    // The bytes read big-endian with the missing ones after them, so 00 01 becomes 00 01 00 00,
    // which is 65536 mm.
    EXPECT_EQ(FormatJourney(Hex("00 01"), LengthUnit::JourneyMm), "65.536 (m)"); // missing bytes count as 0
    EXPECT_FALSE(FormatJourney({}, LengthUnit::JourneyMm).has_value());

    struct Case {
        const char *reply;
        LengthUnit unit;
        std::optional<QString> shown;
    };
    // HundredthsInch turns 1000 into 25.4m, 0.0254 m a count, and shows 1 as 0.03m at two
    // decimals; Millimetres divides by 1000, drops trailing zeros and refuses 12.5; AsItStands
    // keeps the reply; text that is no number gives no value.
    const Case cases[] = {
        {"1000", LengthUnit::HundredthsInch, "25.4m"},
        {"1", LengthUnit::HundredthsInch, "0.03m"},
        {"2540", LengthUnit::Millimetres, "2.54m"},
        {"1500", LengthUnit::Millimetres, "1.5m"},
        {"12.5", LengthUnit::AsItStands, "12.5m"},
        {"0", LengthUnit::Millimetres, "0m"},
        {"12.5", LengthUnit::Millimetres, std::nullopt},
        {"abc", LengthUnit::HundredthsInch, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatLength(QString::fromLatin1(c.reply), c.unit), c.shown) << c.reply;
    // FormatLengthValue takes the count as a number: 10000 mm gives 10m.
    EXPECT_EQ(FormatLengthValue(10000, LengthUnit::Millimetres), "10m");
}

// The shipped model data is loaded for each test so PlanInformation reads the real capability file
// and model groups.
class InformationPlanTest : public ::testing::Test {
protected:
    ShippedModelData shipped;
};

// The shipped capability file and model groups decide each model's rows, reads and units.
TEST_F(InformationPlanTest, ModelsGetTheirRowsReadsAndUnits)
{
    struct Case {
        const char *model;
        DateSource date;
        LengthRead read;
        LengthUnit unit;
        VersionSource version;
        const char *caption;
    };
    using D = DateSource;
    using R = LengthRead;
    using U = LengthUnit;
    using V = VersionSource;
    // The usual length caption; the two CounterText models in the table use lblMilleageTotal
    // instead.
    const char *length = "FormPrinterInformation_lblPrintLength";
    const Case cases[] = {
        {"Oak100", D::KeyValue, R::Mileage, U::HundredthsInch, V::Version, length},
        {"Sequoia", D::RawGetVal, R::Mileage, U::HundredthsInch, V::PrinterVersionWait, length},
        {"Oak100R", D::Hidden, R::Mileage, U::HundredthsInch, V::Version, length},
        {"Osprey", D::Hidden, R::Mileage, U::HundredthsInch, V::PrinterVersion, length},
        {"Egret", D::Hidden, R::Journey, U::JourneySteps, V::Hidden, length},
        {"Pine", D::Hidden, R::Journey, U::JourneyMm, V::RawVersion3, length},
        {"Hazel-L", D::Hidden, R::Journey, U::JourneySteps, V::RawVersion4, length},
        {"Alder", D::Hidden, R::Mileage, U::HundredthsInch, V::RawVersion3, length},
        {"Alder-W", D::Hidden, R::CounterText, U::AsItStands, V::RawVersion3, "lblMilleageTotal"},
        {"Alder-E", D::Hidden, R::CounterText, U::Millimetres, V::RawVersion3, "lblMilleageTotal"},
        {"Plover", D::Hidden, R::CounterInteger, U::Millimetres, V::RawVersion3, length},
        {"Alder-BT", D::Hidden, R::Mileage, U::Millimetres, V::RawVersion3, length},
    };
    for (const Case &c : cases) {
        InformationModel model{QString::fromLatin1(c.model), QString::fromLatin1(c.model)};
        // Every capability name answers false, so these rows come from the model groups alone.
        model.lookups.hasFtnMobile = [](const QString &) { return false; };
        const InformationPlan plan = PlanInformation(model);
        EXPECT_EQ(plan.date, c.date) << c.model;
        EXPECT_EQ(plan.lengthRead, c.read) << c.model;
        EXPECT_EQ(plan.lengthUnit, c.unit) << c.model;
        EXPECT_EQ(plan.version, c.version) << c.model;
        EXPECT_EQ(plan.lengthCaptionKey, QString::fromLatin1(c.caption)) << c.model;
    }
}

TEST_F(InformationPlanTest, TheFirmwareCapabilityReadsTheVersionAfterAWait)
{
    InformationModel model{QStringLiteral("Pine"), QStringLiteral("Pine")};
    model.lookups.hasFtnMobile = [](const QString &name) { return name == u"FTNNo_GetFirmwareVer_Type1"; };
    // Pine, planned RawVersion3 in the table, switches to a version read after a wait once this
    // one capability name answers true.
    EXPECT_EQ(PlanInformation(model).version, VersionSource::PrinterVersionWait);
}

TEST(PrinterStatusLines, SetBitsGiveTheirLinesInTableOrder)
{
    QByteArray status(kPrinterStatusSize, '\0');
    // 0x21 sets bits 0 and 5 of byte 17 and 0x10 sets bit 4 of byte 18: three bits and so three
    // keys, listed in the table's order rather than by byte.
    status[17] = char(0x21);
    status[18] = char(0x10);
    EXPECT_EQ(StatusLineKeys(status), QStringList({"FormPrinterStatus_LabelEnd", "FormPrinterStatus_LabelCalibrating",
                                                   "FormPrinterStatus_CoverOpen"}));
    status.fill('\xFF');
    // With every bit set, 14 keys remain out of the 16 bits in bytes 17 and 18.
    const QStringList all = StatusLineKeys(status);
    ASSERT_EQ(all.size(), 14); // bits 6 and 7 of byte 17 mean nothing
    EXPECT_EQ(all.first(), "FormPrinterStatus_HeadTooHot");
    EXPECT_EQ(all[7], "FormPrinterStatus_LabelJumpping");
    EXPECT_EQ(all.last(), "FormPrinterStatus_CoverOpen");
    status.fill('\0');
    status[16] = status[19] = char(0xFF); // only bytes 17 and 18 count
    EXPECT_TRUE(StatusLineKeys(status).isEmpty());
    // A reply shorter than the status size gives no lines at all.
    EXPECT_TRUE(StatusLineKeys(Hex("FF FF FF")).isEmpty());
}

TEST(ScanTestUnits, TwoScannedLinesPrintAtTenAndFifty)
{
    // Each scanned line becomes a TEXT command at x 10, the first at y 10 and the next 40 lower at
    // 50, inside a job sized in millimetres that ends with PRINT 1.
    EXPECT_EQ(ScanPrintJob({"A123", "B456"}, 50, 30), QByteArray("CLS\r\nSIZE 50 mm,30 mm\r\n"
                                                                 "TEXT 10,10,\"9\",0,50,50,\"A123\"\r\n"
                                                                 "TEXT 10,50,\"9\",0,50,50,\"B456\"\r\n"
                                                                 "PRINT 1\r\n"));
    // A scanned quote stays inside the text.
    EXPECT_EQ(ScanPrintJob({"A\"B"}, 108, 30).split('\n')[2], "TEXT 10,10,\"9\",0,50,50,\"A\\[\"]B\"\r");
    // The length 7 is passed so the embedded NUL reaches ScannedLines, which drops it and splits
    // the two lines at CR LF.
    EXPECT_EQ(ScannedLines(QByteArray("A1\0\r\nB2", 7)), QStringList({"A1", "B2"}));
}

// The shipped language file in English for one test.
struct EnglishTexts {
    // Points the language globals at the shipped file and ID 1033 so the error texts come out in
    // English.
    EnglishTexts()
    {
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
    }
    // Puts the saved globals back so later tests see the language they started with.
    ~EnglishTexts()
    {
        LangIniFile = savedFile;
        LangID = savedId;
    }
    ShippedModelData shipped;
    // Member initialisers run before the constructor body, so these capture the globals before
    // they are overwritten.
    QString savedFile = LangIniFile, savedId = LangID;
};

TEST(ScanTestUnits, WidthAndHeightChecks)
{
    const EnglishTexts english;
    EXPECT_FALSE(ScanWidthError(QStringLiteral("108")).has_value());
    // 108 is the largest accepted width; 109 gives the limit message.
    EXPECT_EQ(ScanWidthError(QStringLiteral("109")), QStringLiteral("The print width cannot exceed 108 mm."));
    // Empty, non-numeric, unit-suffixed, zero and negative widths all get the same whole-number
    // message.
    for (const char *bad : {"", "abc", "50mm", "0", "-5"})
        EXPECT_EQ(ScanWidthError(QString::fromLatin1(bad)),
                  QStringLiteral("The print width must be a whole number of millimetres above 0."))
            << bad;
    EXPECT_FALSE(ScanHeightError(QStringLiteral("30")).has_value());
    // A height carrying CR LF and a further command is refused although it starts with a valid 30.
    EXPECT_TRUE(ScanHeightError(QStringLiteral("30\r\nPRINT 9")).has_value());
}

} // namespace
