// Test text jobs: each layout byte for byte, the size fields' limits, and the windows' jobs as
// virtual printers receive them.
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "protocol/KeyFrames.h"
#include "service/PrintText.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ServedPrinter.h"
#include "support/ShippedModelData.h"
#include "support/TrelProcess.h"
#include <gtest/gtest.h>

namespace {

// Concatenates the job's separate writes so that a whole job compares with one expected byte
// string.
QByteArray joined(const TextJobWrites &writes)
{
    QByteArray all;
    for (const QByteArray &write : writes)
        all += write;
    return all;
}

// The height has spaces around it, which the layouts trim, giving "SIZE 50 mm,60 mm".
const LabelSize Size50x60{QStringLiteral("50"), QStringLiteral(" 60 ")};
const TextCodePage Latin{QStringLiteral("CP1252"), false, false};

TEST(TextJobs, LinesKeepAnEmptyLastLine)
{
    // CRLF counts as one break, and a trailing break leaves an empty last line that is still
    // printed.
    EXPECT_EQ(PrintTextLines(QStringLiteral("A\r\nB\n")), QStringList({"A", "B", ""}));
    EXPECT_EQ(PrintTextLines(QStringLiteral("one")), QStringList({"one"}));
}

TEST(TextJobs, LabelLayouts)
{
    // In CP1252, é encodes as the single byte 0xE9 seen in every expected job.
    const QStringList lines{QStringLiteral("AB"), QStringLiteral("C\u00e9")};
    const struct {
        LabelTextLayout layout;
        QByteArray bytes;
    } cases[] = {
        {LabelTextLayout::TsplPlain, "CLS\r\nSIZE 50 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\n"
                                     "TEXT 10,64,\"0\",0,1,1,\"C\xE9\"\r\nPRINT 1\r\n"},
        {LabelTextLayout::TsplVectorFont, "CLS\r\nSIZE 50 mm,60 mm\r\nTEXT 10,10,\"9\",0,50,50,\"AB\"\r\n"
                                          "TEXT 10,64,\"9\",0,50,50,\"C\xE9\"\r\nPRINT 1\r\n"},
        {LabelTextLayout::WideWithGap, "SIZE 50mm, 60 mm\r\nGAP 2 mm, 0 mm\r\nCLS\r\nTEXT 50,50,\"9\",0,40,40,\"AB\"\r\n"
                                       "TEXT 50,100,\"9\",0,40,40,\"C\xE9\"\r\nPRINT 1\r\n"},
        {LabelTextLayout::CpclLinePerLabel, "! 0 200 200 80 1\r\nTEXT 5 0 30 40 AB\r\nPRINT\r\n"
                                            "! 0 200 200 80 1\r\nTEXT 5 0 30 40 C\xE9\r\nPRINT\r\n"},
    };
    // Lines step 54 dots (10, then 64) except in WideWithGap, which steps 50 (50, then 100); the
    // CPCL layout prints each line as its own label.
    for (const auto &c : cases)
        EXPECT_EQ(joined(LabelTextJob(c.layout, lines, Size50x60, Latin)), c.bytes) << int(c.layout);
}

TEST(TextJobs, ChineseAndUtf8LabelsAreConvertedWithTheirCodePage)
{
    const QStringList chinese{QStringLiteral("\u4e2d")};
    // The D-series layout switches to code page 936 and encodes 中 in it even though Latin was
    // passed.
    EXPECT_EQ(joined(LabelTextJob(LabelTextLayout::DSeries, chinese, {QStringLiteral("48"), QStringLiteral("30")}, Latin)),
              QByteArray("SIZE 48mm,30mm\r\nCLS\r\nCODEPAGE 936\r\nTEXT 40,190,\"2\",0,1,1,0,\"\xD6\xD0\"\r\nPRINT 1\r\n"));
    const TextJobWrites utf8 =
        LabelTextJob(LabelTextLayout::TsplUtf8Font, {QStringLiteral("Vi\u1ec7t")}, Size50x60, TextCodePage::Chosen(65001));
    ASSERT_EQ(utf8.size(), 5);
    EXPECT_EQ(utf8[0], QByteArray("\x1B\x1C& V1 setval \"viet_mode\" \"2\"\r\n"));
    EXPECT_EQ(utf8[3], QByteArray("TEXT 10,10,\"Z\",0,1,1,\"Vi\xE1\xBB\x87t\"\r\n"));
    // With 936 chosen, even the plain layout sends the text in that code page.
    EXPECT_EQ(joined(LabelTextJob(LabelTextLayout::TsplPlain, chinese, Size50x60, TextCodePage::Chosen(936))),
              QByteArray("CLS\r\nSIZE 50 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"\xD6\xD0\"\r\nPRINT 1\r\n"));
}

TEST(TextJobs, CpclLabelJobSizesInDots)
{
    // 48 mm becomes PW 384 and 30 mm a height of 240, both at 8 dots per mm. The first flag adds
    // CLS and COUNTRY CHINA, and the second adds FORM.
    EXPECT_EQ(joined(CpclLabelJob({QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("48"), QStringLiteral("30")},
                                  false, true, Latin)),
              QByteArray("! 0 200 200 240 1\r\n PW 384\r\nTEXT 5 0 10 10 A\r\nTEXT 5 0 10 64 B\r\nFORM\r\nPRINT\r\n"));
    // An unreadable width and an empty height fall back to fixed values.
    EXPECT_EQ(joined(CpclLabelJob({QStringLiteral("A")}, {QStringLiteral("x"), QString()}, true, false, Latin)),
              QByteArray("! 0 200 200 1680 1\r\nCLS\r\nCOUNTRY CHINA\r\n PW 576\r\nTEXT 5 0 10 10 A\r\nPRINT\r\n"));
}

TEST(TextJobs, ReceiptPrintTypes)
{
    const QString text = QStringLiteral("AB\nCD");
    const struct {
        ReceiptPrintType type;
        bool utf8;
        QString job;
    } cases[] = {
        {ReceiptPrintType::ZplLarge, false,
         "^XA\r\n^LL208^FO0,10^A@N,50,50,E:SIMSUN.TTF^FDAB^FS\r\n^FO0,64^A@N,50,50,E:SIMSUN.TTF^FDCD^FS\r\n^XZ\r\n"},
        {ReceiptPrintType::PlainCrLf, false, "AB\r\nCD\r\n"},
        {ReceiptPrintType::Zpl, false,
         "^XA\r\n^LL208\r\n^LH0,0\r\n^FO0,10^CI14^A@N,24,24,E:SIMSUN.TTF^FDAB^FS\r\n"
         "^FO0,64^CI14^A@N,24,24,E:SIMSUN.TTF^FDCD^FS\r\n^XZ\r\n"},
        {ReceiptPrintType::Zpl, true,
         "^XA\r\n^CI32\r\n^LL208\r\n^LH0,0\r\n^FO0,10^AZN,24,12^FDAB^FS\r\n^FO0,64^AZN,24,12^FDCD^FS\r\n^XZ\r\n"},
        {ReceiptPrintType::Epl, false, "N\r\nA10,10,0,1,2,2,N,\"AB\"\r\nA64,10,0,1,2,2,N,\"CD\"\r\nP1\r\n"},
        {ReceiptPrintType::PlainLf, false, "AB\r\nCD\n"},
        {ReceiptPrintType::CpclReceipt, false, "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nCD\r\nPRINT\r\n"},
    };
    // UTF-8 switches ZPL to ^CI32 and font Z. PlainLf ends only its last line with a bare LF. The
    // CPCL receipt keeps the second line in the same TEXT command.
    for (const auto &c : cases)
        EXPECT_EQ(ReceiptJobText(c.type, text, c.utf8), c.job) << int(c.type);
    // The list job's UTF-8 form uses ^CI28 and another font.
    EXPECT_EQ(ZplReceiptListJobText(QStringLiteral("A"), true),
              QStringLiteral("^XA\r\n^CI28\r\n^LL500\r\n^FO0,15\r\n^A@N,30,30,E:tt0003m_^FDA^FS\r\n^XZ\r\n"));
    EXPECT_EQ(ZplReceiptListJobText(QStringLiteral("A"), false),
              QStringLiteral("^XA\r\n^LL154\r\n^LH0,0\r\n^FO80,15^CI14^A@N,24,24,E:SIMSUN.TTF^FDA^FS\r\n^XZ\r\n"));
}

TEST(TextJobs, CpclReceiptLayouts)
{
    const QString text = QStringLiteral("AB\nCD");
    const struct {
        const char *model;
        const char *height;
        const char *rowHeight;
        QString job;
    } cases[] = {
        {"Oak100", "160", "40", "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nCD\r\nPRINT\r\n"},
        {"Catalpa", "160", "40", "! 0 200 200 160 1\r\nTEXT 5 0 78 40 AB\r\nCD\r\nPRINT\r\n"},
        {"Catalpa", "high", "40", "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nCD\r\nPRINT\r\n"},
        {"Garnet", "160", "40", "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 70 CD\r\nPRINT\r\n"},
        {"Jacaranda", "160", "40", "! 0 200 200 160 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 80 CD\r\nPRINT\r\n"},
        {"Jacaranda", "", "4.5", "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 70 CD\r\nPRINT\r\n"},
    };
    for (const auto &c : cases) {
        // The model and the two texts pick the layout. Oak100 keeps height 80, and Catalpa takes
        // 160 only when it reads as a number. Garnet and Jacaranda give each line its own TEXT
        // command, 30 or 40 dots apart, and Jacaranda's "4.5" row height gives 30.
        const CpclReceiptLayout layout = CpclReceiptLayoutFor(QLatin1String(c.model), QLatin1String(c.height),
                                                              QLatin1String(c.rowHeight));
        EXPECT_EQ(ReceiptJobText(ReceiptPrintType::CpclReceipt, text, false, layout), c.job)
            << c.model << ' ' << c.height << ' ' << c.rowHeight;
    }
}

TEST(TextJobs, SizeFieldsClampOnLeaving)
{
    const struct {
        const char *typed;
        const char *left;
    } cases[] = {{"200", "108"}, {"5", "10"}, {"60", "60"}, {"", ""}, {"abc", "abc"}};
    // Clamps to 10..108 only when the text is a number; empty and non-numeric text are left as
    // typed.
    for (const auto &c : cases)
        EXPECT_EQ(ClampSizeField(QString::fromLatin1(c.typed), 10, 108), QString::fromLatin1(c.left)) << c.typed;
}

class PrintTextExchange : public ::testing::Test {
protected:
    void serve(const QString &model, int protocol)
    {
        ASSERT_TRUE(printer.serve(model));
        // The protocol type is a global; the destructor sets it back to 1.
        ProtocolType = protocol;
    }
    ~PrintTextExchange() override { ProtocolType = 1; }

    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    ServedPrinter printer;
};

TEST_F(PrintTextExchange, LabelWindowPrintsEachLineAndTheEmptyLastOne)
{
    serve("Pine", 1);
    // The limit applies to the size fields, not to the job: the 50 mm width is sent as given.
    EXPECT_EQ(LabelSizeLimitsFor(PrintTextWindowKind::Label, QStringLiteral("Pine")).maxWidthMm, 48);
    const PrintTextResult result = PrintLabelText({QStringLiteral("AB\nCD\n"), std::nullopt, Size50x60});
    EXPECT_EQ(result.kind, PrintTextResult::Kind::Printed);
    // The trailing break adds a third, empty TEXT line at 118 = 64 + 54.
    const QByteArray expected = "CLS\r\nSIZE 50 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\nTEXT 10,64,\"0\",0,1,1,\"CD\"\r\n"
                                "TEXT 10,118,\"0\",0,1,1,\"\"\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);
}

TEST_F(PrintTextExchange, ModelsChooseTheirLabelLayout)
{
    // The third argument selects the UTF-8 font, which Sequoia takes and Oak100 does not.
    EXPECT_EQ(LabelLayoutFor("Oak100", "Oak100", false), LabelTextLayout::TsplVectorFont);
    EXPECT_EQ(LabelLayoutFor("Sequoia", "Sequoia", true), LabelTextLayout::TsplUtf8Font);
    EXPECT_EQ(LabelLayoutFor("Sequoia", "Sequoia", false), LabelTextLayout::TsplPlain);
    EXPECT_EQ(LabelLayoutFor("Dogwood", "Dogwood", false), LabelTextLayout::DSeries);
    EXPECT_EQ(LabelSizeLimitsFor(PrintTextWindowKind::Label, QStringLiteral("Oak100")).maxWidthMm, 108);
    EXPECT_EQ(LabelSizeLimitsFor(PrintTextWindowKind::CpclLabel, QStringLiteral("Oak100")).defaultWidthMm, 30);
}

TEST_F(PrintTextExchange, ReceiptWindowJobsByProtocol)
{
    // Protocol 5 gives the EPL receipt job.
    serve("Oak100", 5);
    ASSERT_EQ(PrintReceiptText({QStringLiteral("AB\nCD")}).kind, PrintTextResult::Kind::Printed);
    const QByteArray epl = "N\r\nA10,10,0,1,2,2,N,\"AB\"\r\nA64,10,0,1,2,2,N,\"CD\"\r\nP1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, epl.size()), epl);

    serve("Rowan80", 1); // a TSPL printer gets the text and LF; this model ESC S first
    ASSERT_EQ(PrintReceiptText({QStringLiteral("Hi")}).kind, PrintTextResult::Kind::Printed);
    EXPECT_EQ(ReceivedBy(*printer, 5), QByteArray("\x1BSHi\n"));
}

TEST_F(PrintTextExchange, ReceiptModelsReadTheirModeAndPrintTheirCpclLayout)
{
    const QByteArray lines = "TEXT 5 0 78 40 AB\r\nTEXT 5 0 78 70 CD\r\nPRINT\r\n\r\n\r\n\r\n";
    // The get-key frame uses the NormalMode byte and key 0x0138.
    serve("Banyan", 0); // the print mode first: 0 is the CPCL receipt job, line by line at 160 dots
    printer->setKey(NormalMode, 0x0138, QByteArray(1, '\0'));
    ASSERT_EQ(PrintReceiptText({QStringLiteral("AB\nCD")}).kind, PrintTextResult::Kind::Printed);
    // After the text lines, the job ends with four empty CRLF lines.
    QByteArray expected = BuildGetKeyFrame(uint8_t(NormalMode), 0x0138, 1) + "! 0 200 200 160 1\r\n" + lines;
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);

    serve("Garnet", 0); // the paper mode first: 1 is the CPCL receipt job, line by line at 80 dots
    // Garnet reads key 0x00CE under the fixed 1 instead.
    printer->setKey(1, 0x00CE, QByteArray(1, '\1'));
    ASSERT_EQ(PrintReceiptText({QStringLiteral("AB\nCD")}).kind, PrintTextResult::Kind::Printed);
    expected = BuildGetKeyFrame(1, 0x00CE, 1) + "! 0 200 200 80 1\r\n" + lines;
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);

    printer->clearReceived(); // a printer whose mode cannot be read gets nothing to print
    printer->setFault(sim::Fault::NoReply);
    EXPECT_EQ(PrintReceiptText({QStringLiteral("AB")}).kind, PrintTextResult::Kind::ReadFailed);
    // Only the question was sent before the read failed.
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), BuildGetKeyFrame(1, 0x00CE, 1));
}

TEST_F(PrintTextExchange, DeveloperChoosesTheModelWordAndThePrintType)
{
    const bool savedDebug = DebugMode;
    DebugMode = true;
    QStringList asked;
    PrintTextRequest request{QStringLiteral("AB\nCD")};
    // Records the offered model word and keeps it.
    request.prompts.modelWord = [&asked](const QString &word) {
        asked << word;
        return word;
    };
    // Records the offered type and overrides it.
    request.prompts.printType = [&asked](int type) {
        asked << QString::number(type);
        return int(ReceiptPrintType::PlainCrLf);
    };
    serve("Quince", 5); // a fixed-word model; EPL would be type 4, the developer takes 2
    ASSERT_EQ(PrintReceiptText(request).kind, PrintTextResult::Kind::Printed);
    EXPECT_EQ(ReceivedBy(*printer, 6), QByteArray("AB\r\nCD\r\n"));
    serve("Oak100", 5); // the bound printer's own word; 9 is no type, so EPL stays
    request.prompts.printType = [](int) { return 9; };
    ASSERT_EQ(PrintReceiptText(request).kind, PrintTextResult::Kind::Printed);
    const QByteArray epl = "N\r\nA10,10,0,1,2,2,N,\"AB\"\r\nA64,10,0,1,2,2,N,\"CD\"\r\nP1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, epl.size()), epl);
    DebugMode = savedDebug;
    // Quince offered Rowan58 and type 4, and Oak100 offered its own word; the replacement type
    // prompt does not record, so no second type appears.
    EXPECT_EQ(asked, QStringList({"Rowan58", "4", "Oak100"}));
}

TEST_F(PrintTextExchange, TheZplExceptionModelAsksForItsLanguageFirst)
{
    serve("Egret", 4);
    printer->setValue("ppl", "zpl");
    ASSERT_EQ(PrintReceiptText({QStringLiteral("Hi")}).kind, PrintTextResult::Kind::Printed);
    // The model asks for "ppl" first; with "zpl" it sends ESC S, the text and seven CRLFs.
    const QByteArray expected = Kv("getval \"ppl\"") + "\x1BSHi" + QByteArray("\r\n").repeated(7);
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);

    printer->clearReceived();
    printer->setValue("ppl", "esc");
    // Any other answer leaves the question as the only bytes sent.
    EXPECT_EQ(PrintReceiptText({QStringLiteral("Hi")}).kind, PrintTextResult::Kind::NothingSent);
    EXPECT_EQ(ReceivedBy(*printer, Kv("getval \"ppl\"").size()), Kv("getval \"ppl\""));
}

TEST_F(PrintTextExchange, EmptyTextAndUnreachablePrinterSendNothing)
{
    serve("Pine", 1);
    // Text holding only whitespace and line breaks counts as empty.
    EXPECT_EQ(PrintLabelText({QStringLiteral(" \n ")}).kind, PrintTextResult::Kind::EmptyText);
    EXPECT_EQ(PrintReceiptText({QString()}).kind, PrintTextResult::Kind::EmptyText);
    EXPECT_TRUE(printer->received().isEmpty());
    printer->stop();
    const PrintTextResult result = PrintLabelText({QStringLiteral("A"), std::nullopt, Size50x60});
    EXPECT_EQ(result.kind, PrintTextResult::Kind::OpenFailed);
    // The result carries the non-zero status from the failed open.
    EXPECT_NE(result.openStatus, 0);
}

} // namespace
