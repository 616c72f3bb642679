#pragma once
// The small print jobs of the text-printing windows: typed lines laid out in TSPL, CPCL, ZPL,
// EPL or as plain receipt text. Builders only; PrintText.h sends them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The typed text as lines: CR LF becomes LF, then split at LF; a text ending in a line break
// keeps its empty last line.
QStringList PrintTextLines(const QString &text);

// The code page the job text is converted with: the chosen one when the language box is
// checked, else the system's 8-bit code page.
struct TextCodePage {
    QString name;
    bool utf8 = false;     // 65001 chosen
    bool cyrillic = false; // 866 chosen
    static TextCodePage Chosen(int number);
    static TextCodePage System();
};

// A job as the writes that go out one after the other; a failed write ends the job.
using TextJobWrites = QList<QByteArray>;

// How the label windows lay text out for the selected model.
enum class LabelTextLayout {
    TsplPlain,       // TEXT x,y,"0",0,1,1
    TsplVectorFont,  // TEXT x,y,"9",0,50,50
    TsplUtf8Font,    // TEXT x,y,"Z",0,1,1 after the viet_mode setval line
    DSeries,         // SIZE/CLS/CODEPAGE 936, TEXT 40,190+40i,"2"
    WideWithGap,     // SIZE/GAP/CLS, TEXT 50,50+50i,"9",0,40,40
    CpclLinePerLabel // one CPCL label per line
};

struct LabelSize {
    QString widthMm;
    QString heightMm;
};

TextJobWrites LabelTextJob(LabelTextLayout layout, const QStringList &lines, const LabelSize &size,
                           const TextCodePage &codePage);

// The CPCL label window's job (height and width in mm, x8 dots; 1680 and 576 dots when not
// whole numbers). dSeries adds CLS and COUNTRY CHINA after the header; labelPaper adds FORM.
TextJobWrites CpclLabelJob(const QStringList &lines, const LabelSize &size, bool dSeries, bool labelPaper,
                           const TextCodePage &codePage);

// The receipt window's print types.
enum class ReceiptPrintType {
    ZplLarge = 1,    // ^A@N,50,50 lines
    PlainCrLf = 2,   // the text and CR LF
    Zpl = 3,         // ^CI14 SIMSUN lines (or the UTF-8 ^CI32 form)
    Epl = 4,         // A lines, P1
    PlainLf = 5,     // the text and LF
    CpclReceipt = 6, // the CPCL receipt job
};

// The CPCL receipt job's layout: the header's printable height in dots, and either the whole
// text in one TEXT line or one TEXT line per typed line, rowStep dots apart.
struct CpclReceiptLayout {
    int heightDots = 80;
    std::optional<int> rowStep;
};

// The job text of a print type (not yet converted; the Zpl UTF-8 form's viet_mode line is
// not part of it). utf8Zpl selects the ^CI32 form of type 3.
QString ReceiptJobText(ReceiptPrintType type, const QString &text, bool utf8Zpl, const CpclReceiptLayout &cpcl = {});
// The CPCL receipt job: "! 0 200 200 <height> 1", the text at 78,40 (in one TEXT line or line
// by line), PRINT.
QString CpclReceiptJobText(const QString &text, const CpclReceiptLayout &layout = {});
// The two ZPL jobs of the ZPL receipt list (paper mode 0): cyrillic gives the ^CI28 UTF-8 form.
QString ZplReceiptListJobText(const QString &text, bool cyrillic);
// The blank CPCL label fed after a label-paper receipt job.
QByteArray BlankCpclLabel();
// The key-value line that switches a printer to UTF-8 text before a UTF-8 job.
QByteArray VietModeLine();
