/*
 * Builds print-job payloads from typed text without sending them. Label builders return lists of
 * writes already converted with EncodeToCodePage, while the receipt builders return unconverted
 * QString text. Most layouts place line i at lineY, which is 10 + 54 i by default. The D-series,
 * wide-label and CPCL receipt layouts use their own start and step instead. TextCodePage supplies
 * the code-page name used for the conversion.
 */
#include "service/TextJobs.h"

#include "core/CodePage.h"

namespace {

constexpr int Utf8CodePage = 65001;
constexpr int CyrillicCodePage = 866;
// Vertical distance in dots between text lines, e.g. lines at y = 10, 64, 118.
constexpr int LineStep = 54;
// Added to lines × LineStep for ZPL ^LL; three lines give 3 × 54 + 100 = 262.
constexpr int ZplLengthMargin = 100;
// Millimetres to CPCL dots: "50" mm gives 400 dots.
constexpr int CpclDotsPerMm = 8;
constexpr int CpclDefaultHeightDots = 1680;
constexpr int CpclDefaultWidthDots = 576;
const QString CrLf = QStringLiteral("\r\n");
const QString DSeriesCodePage = QStringLiteral("CP936");

// Only the code page's name is used; its utf8 and cyrillic flags play no part in the conversion.
QByteArray encoded(const QString &text, const TextCodePage &codePage)
{
    return EncodeToCodePage(text, codePage.name);
}

// One TEXT line of TSPL: TEXT x,y,"font",rotation,...,"line".
QString tsplText(int x, int y, const QString &fontAndScale, const QString &line)
{
    // fontAndScale is inserted as given, with its own quotes, and only the text line is wrapped in
    // quotes here.
    return QStringLiteral("TEXT %1,%2,%3,\"%4\"\r\n").arg(x).arg(y).arg(fontAndScale, line);
}

QString cpclText(int x, int y, const QString &line)
{
    // Font 5, size 0; the line follows unquoted after the y value.
    return QStringLiteral("TEXT 5 0 %1 %2 %3\r\n").arg(x).arg(y).arg(line);
}

// Example: index 2 gives 10 + 108 = 118, and with first = 15 it gives 123.
int lineY(qsizetype index, int first = 10)
{
    return first + LineStep * int(index);
}

int zplLabelLength(const QStringList &lines)
{
    return int(lines.size()) * LineStep + ZplLengthMargin;
}

TextJobWrites tsplTextJob(LabelTextLayout layout, const QStringList &lines, const LabelSize &size,
                          const TextCodePage &codePage)
{
    static const QString fonts[] = {QStringLiteral("\"0\",0,1,1"), QStringLiteral("\"9\",0,50,50"),
                                    QStringLiteral("\"Z\",0,1,1")};
    // Indexed by the enum's value, which matches only the first three layouts. LabelTextJob
    // handles the other three itself, so only these three reach this function.
    const QString &font = fonts[int(layout)];
    TextJobWrites writes;
    // The UTF-8 font layout sends the setval line first, as its own raw write.
    if (layout == LabelTextLayout::TsplUtf8Font)
        writes << VietModeLine();
    writes << QByteArrayLiteral("CLS\r\n");
    // The size text is trimmed and sent as Latin-1, not through the code page; sizedTsplJob uses
    // the size untrimmed.
    writes << QStringLiteral("SIZE %1 mm,%2 mm\r\n").arg(size.widthMm.trimmed(), size.heightMm.trimmed()).toLatin1();
    // Each TEXT line is its own converted write, at x 10 and y 10, 64, 118 and so on.
    for (qsizetype i = 0; i < lines.size(); ++i)
        writes << encoded(tsplText(10, lineY(i), font, lines[i]), codePage);
    writes << QByteArrayLiteral("PRINT 1\r\n");
    return writes;
}

// The D-series and wide-label jobs go out in one write.
QByteArray sizedTsplJob(const QString &prologue, const QStringList &lines, int x, int firstY, int step,
                        const QString &fontAndScale, const LabelSize &size, const QString &codePage)
{
    // SIZE comes before the prologue, and the whole job is converted at once, so it goes out as a
    // single write.
    QString job = QStringLiteral("SIZE %1mm,%2mm\r\n").arg(size.widthMm, size.heightMm) + prologue;
    for (qsizetype i = 0; i < lines.size(); ++i)
        job += tsplText(x, firstY + step * int(i), fontAndScale, lines[i]);
    job += QStringLiteral("PRINT 1\r\n");
    return EncodeToCodePage(job, codePage);
}

} // namespace

QStringList PrintTextLines(const QString &text)
{
    QString normalised = text;
    // CR LF is turned into LF before splitting, so "a\r\nb" gives a and b; a lone CR stays inside
    // its line.
    normalised.replace(CrLf, QStringLiteral("\n"));
    return normalised.split(QLatin1Char('\n'));
}

TextCodePage TextCodePage::Chosen(int number)
{
    // Only 65001 sets utf8 and only 866 sets cyrillic; every other number leaves both flags false.
    return {CodePageNameForNumber(number), number == Utf8CodePage, number == CyrillicCodePage};
}

TextCodePage TextCodePage::System()
{
    return {SystemCodePageName(), false, false};
}

TextJobWrites LabelTextJob(LabelTextLayout layout, const QStringList &lines, const LabelSize &size,
                           const TextCodePage &codePage)
{
    switch (layout) {
    case LabelTextLayout::DSeries:
        // Lines go at x 40 and y 190, 230, 270. The job is always converted with CP936, whatever
        // codePage holds.
        return {sizedTsplJob(QStringLiteral("CLS\r\nCODEPAGE 936\r\n"), lines, 40, 190, 40,
                             QStringLiteral("\"2\",0,1,1,0"), size, DSeriesCodePage)};
    case LabelTextLayout::WideWithGap:
        // Lines go at x 50 and y 50, 100, 150, converted with the chosen code page.
        return {sizedTsplJob(QStringLiteral("GAP 2 mm, 0 mm\r\nCLS\r\n"), lines, 50, 50, 50,
                             QStringLiteral("\"9\",0,40,40"), size, codePage.name)};
    // Each line becomes its own 80-dot label and its own write; an empty list gives no writes at
    // all.
    case LabelTextLayout::CpclLinePerLabel: {
        TextJobWrites writes;
        for (const QString &line : lines)
            writes << encoded(QStringLiteral("! 0 200 200 80 1\r\n") + cpclText(30, 40, line) + QStringLiteral("PRINT\r\n"),
                              codePage);
        return writes;
    }
    default:
        return tsplTextJob(layout, lines, size, codePage);
    }
}

TextJobWrites CpclLabelJob(const QStringList &lines, const LabelSize &size, bool dSeries, bool labelPaper,
                           const TextCodePage &codePage)
{
    // Example: "30" gives 240 dots, while "" or "3.5" gives the fallback.
    const auto dots = [](const QString &mm, int fallback) {
        bool ok = false;
        const int value = mm.trimmed().toInt(&ok);
        return ok ? value * CpclDotsPerMm : fallback;
    };
    // Example: heightMm "50" gives "! 0 200 200 400 1".
    QString header = QStringLiteral("! 0 200 200 %1 1\r\n").arg(dots(size.heightMm, CpclDefaultHeightDots));
    if (dSeries)
        header += QStringLiteral("CLS\r\nCOUNTRY CHINA\r\n");
    // The header and the page-width line are separate Latin-1 writes. The converted TEXT lines and
    // the print command follow them in that order.
    TextJobWrites writes{header.toLatin1(),
                         QStringLiteral(" PW %1\r\n").arg(dots(size.widthMm, CpclDefaultWidthDots)).toLatin1()};
    for (qsizetype i = 0; i < lines.size(); ++i)
        writes << encoded(cpclText(10, lineY(i), lines[i]), codePage);
    // Label paper puts FORM before PRINT.
    writes << (labelPaper ? QByteArrayLiteral("FORM\r\nPRINT\r\n") : QByteArrayLiteral("PRINT\r\n"));
    return writes;
}

QString ReceiptJobText(ReceiptPrintType type, const QString &text, bool utf8Zpl, const CpclReceiptLayout &cpcl)
{
    const QStringList lines = PrintTextLines(text);
    QString job;
    switch (type) {
    case ReceiptPrintType::ZplLarge:
        // ^LL is followed directly by the first ^FO, with no line break between them.
        job = QStringLiteral("^XA\r\n^LL%1").arg(zplLabelLength(lines));
        for (qsizetype i = 0; i < lines.size(); ++i)
            job += QStringLiteral("^FO0,%1^A@N,50,50,E:SIMSUN.TTF^FD%2^FS\r\n").arg(lineY(i)).arg(lines[i]);
        return job + QStringLiteral("^XZ\r\n");
    case ReceiptPrintType::PlainCrLf:
        // The lines are joined again with CR LF and the job ends with CR LF: "a\nb" gives
        // "a\r\nb\r\n".
        return lines.join(CrLf) + CrLf;
    case ReceiptPrintType::Zpl: {
        const QString field = utf8Zpl ? QStringLiteral("^FO0,%1^AZN,24,12^FD%2^FS\r\n")
                                      : QStringLiteral("^FO0,%1^CI14^A@N,24,24,E:SIMSUN.TTF^FD%2^FS\r\n");
        // The UTF-8 form adds ^CI32 and uses font Z fields; the other form switches to ^CI14 and
        // the SIMSUN font in every field.
        job = utf8Zpl ? QStringLiteral("^XA\r\n^CI32\r\n") : QStringLiteral("^XA\r\n");
        job += QStringLiteral("^LL%1\r\n^LH0,0\r\n").arg(zplLabelLength(lines));
        for (qsizetype i = 0; i < lines.size(); ++i)
            job += field.arg(lineY(i)).arg(lines[i]);
        return job + QStringLiteral("^XZ\r\n");
    }
    case ReceiptPrintType::Epl:
        job = QStringLiteral("N\r\n");
        for (qsizetype i = 0; i < lines.size(); ++i)
            job += QStringLiteral("A%1,10,0,1,2,2,N,\"%2\"\r\n").arg(lineY(i)).arg(lines[i]);
        return job + QStringLiteral("P1\r\n");
    case ReceiptPrintType::PlainLf:
        // The lines are joined with CR LF, but the job ends with a single LF.
        return lines.join(CrLf) + QLatin1Char('\n');
    case ReceiptPrintType::CpclReceipt:
        return CpclReceiptJobText(text, cpcl);
    }
    // Reached only by a value outside the enum; such a value gives an empty job.
    return {};
}

QString CpclReceiptJobText(const QString &text, const CpclReceiptLayout &layout)
{
    constexpr int X = 78;
    constexpr int FirstY = 40;
    const QStringList lines = PrintTextLines(text);
    QString job = QStringLiteral("! 0 200 200 %1 1\r\n").arg(layout.heightDots);
    // Without rowStep, all lines are joined with CR LF into one TEXT command at 78,40.
    if (!layout.rowStep)
        job += cpclText(X, FirstY, lines.join(CrLf));
    // With rowStep 30, the lines land at y 40, 70, 100.
    for (qsizetype i = 0; layout.rowStep && i < lines.size(); ++i)
        job += cpclText(X, FirstY + *layout.rowStep * int(i), lines[i]);
    return job + QStringLiteral("PRINT\r\n");
}

QString ZplReceiptListJobText(const QString &text, bool cyrillic)
{
    const QStringList lines = PrintTextLines(text);
    // The Cyrillic form uses a fixed ^LL500 whatever the line count; the other form derives the
    // length from the lines.
    QString job = cyrillic ? QStringLiteral("^XA\r\n^CI28\r\n^LL500\r\n")
                           : QStringLiteral("^XA\r\n^LL%1\r\n^LH0,0\r\n").arg(zplLabelLength(lines));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Both forms start at y 15 with a step of 54; the Cyrillic form places text at x 0 and the
        // other at x 80.
        job += cyrillic ? QStringLiteral("^FO0,%1\r\n^A@N,30,30,E:tt0003m_^FD%2^FS\r\n").arg(lineY(i, 15)).arg(lines[i])
                        : QStringLiteral("^FO80,%1^CI14^A@N,24,24,E:SIMSUN.TTF^FD%2^FS\r\n").arg(lineY(i, 15)).arg(lines[i]);
    }
    return job + QStringLiteral("^XZ\r\n");
}

QByteArray BlankCpclLabel()
{
    // A fixed 40-dot label with an empty TEXT at 0,0.
    return QByteArrayLiteral("! 0 200 200 40 1\r\nTEXT 5 0 0 0 \r\nPRINT\r\n");
}

QByteArray VietModeLine()
{
    // Returned as raw bytes so it goes out without code-page conversion; tsplTextJob puts it first
    // for the UTF-8 font layout.
    return QByteArrayLiteral("\x1B\x1C& V1 setval \"viet_mode\" \"2\"\r\n");
}
