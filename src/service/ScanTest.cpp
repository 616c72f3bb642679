/*
 * Checks the scan test's width and height text, runs one scan try on the current port and turns
 * what the scanner sent back into a TSPL label. RunScanTry opens the port and sends the trigger.
 * It then polls for a reply, splits it with ScannedLines, builds the label with ScanPrintJob,
 * writes it and closes the port. When the open is refused it returns at once, with only openStatus
 * set.
 */
#include "service/ScanTest.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include "service/ServicePort.h"

namespace {

constexpr int kScanReadBytes = 128;
constexpr int kScanReadTries = 10;
constexpr int kScanReadPauseMs = 100;

// Surrounding spaces are ignored; text that is not a whole number (empty, "12a", "3.5") gives
// nullopt, while " 40 " gives 40.
std::optional<int> WholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A scanned quote would end the TEXT string early; TSPL writes it as \["].
QByteArray QuotedTsplText(const QString &line)
{
    QByteArray text = line.toLatin1();
    // Example: ab"c becomes ab\["]c. Characters outside Latin-1 are already turned into '?' by
    // toLatin1.
    text.replace('"', "\\[\"]");
    return text;
}

} // namespace

std::optional<QString> ScanWidthError(const QString &width)
{
    const std::optional<int> value = WholeNumber(width);
    // Zero, negatives and non-numbers are all rejected here, before the upper bound, so "-5" gets
    // the invalid text rather than the too-large one.
    if (!value || *value <= 0)
        return LangText(QStringLiteral("FormScanTest_WidthInvalid"));
    // Example: "108" passes, while "109" gets the too-large text with 108 filled in.
    if (*value > kScanMaxWidthMm)
        return FillFirstPlaceholder(LangText(QStringLiteral("FormScanTest_WidthTooLarge")),
                                    QString::number(kScanMaxWidthMm));
    return std::nullopt;
}

std::optional<QString> ScanHeightError(const QString &height)
{
    const std::optional<int> value = WholeNumber(height);
    if (!value || *value <= 0)
        return LangText(QStringLiteral("FormScanTest_HeightInvalid"));
    return std::nullopt;
}

ScanTry RunScanTry(int widthMm, int heightMm)
{
    ScanTry scan;
    scan.openStatus = PrtLib_PortOpen(CurPortDescriptor);
    // The open was refused: lines stay empty and printStatus stays 0, so scanned() is false, and
    // the port is not closed on this path.
    if (!PortOpenAccepted(scan.openStatus))
        return scan;
    KvWriteRequest(BuildKvDoLine(KvAction::ScanTrigger));
    QByteArray reply;
    // The first read comes at once and each later one after a 100 ms pause. The loop stops at the
    // first non-empty reply, so at most 10 reads and 9 pauses happen.
    for (int read = 0; read < kScanReadTries && reply.isEmpty(); ++read) {
        if (read > 0)
            Pause(kScanReadPauseMs);
        reply = KvReadReply(kScanReadBytes).bytes;
    }
    // No reply after every try: nothing is printed and printStatus keeps 0.
    if (!reply.isEmpty()) {
        scan.lines = ScannedLines(reply);
        const QByteArray job = ScanPrintJob(scan.lines, widthMm, heightMm);
        scan.printStatus = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(job.constData()), int32_t(job.size()));
    }
    PrtLib_PortClose();
    return scan;
}

QStringList ScannedLines(const QByteArray &reply)
{
    return KvReplyText(reply).split(QStringLiteral("\r\n"));
}

QByteArray ScanPrintJob(const QStringList &lines, int widthMm, int heightMm)
{
    // Example: width 60 and height 40 give "CLS\r\nSIZE 60 mm,40 mm\r\n".
    QByteArray job = "CLS\r\nSIZE " + QByteArray::number(widthMm) + " mm," + QByteArray::number(heightMm) + " mm\r\n";
    // Three lines land at y = 10, 50 and 90. A reply ending in CR LF splits into a trailing empty
    // line, which still gets its own TEXT line.
    for (int i = 0; i < lines.size(); ++i)
        job += "TEXT 10," + QByteArray::number(10 + 40 * i) + ",\"9\",0,50,50,\"" + QuotedTsplText(lines[i]) + "\"\r\n";
    job += "PRINT 1\r\n";
    return job;
}
