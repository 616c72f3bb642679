// What the service windows take from outside: a console page (typed, pasted or loaded from a
// file) in both modes, and the printer's status, version and counter replies.
#include "service/ConsoleBytes.h"
#include "service/PrinterInformation.h"
#include "service/PrinterStatus.h"
#include "service/ScanTest.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const ConsoleDpl &dpl : {ConsoleDpl{}, ConsoleDpl{true, DplControlSet::Alternate2}}) {
        (void)HexPageBytes(bytes, dpl);
        (void)TextPageBytes(bytes, dpl);
        (void)PageToText(PageToHex(bytes, dpl), dpl);
    }
    (void)StatusLineKeys(bytes.left(kPrinterStatusSize));
    (void)FormatRawVersion(bytes, 3);
    (void)FormatRawVersion(bytes, 4);
    (void)FormatJourney(bytes, LengthUnit::JourneySteps);
    (void)FormatLength(QString::fromLatin1(bytes), LengthUnit::Millimetres);
    (void)ScanPrintJob(ScannedLines(bytes), 50, 30);
    return 0;
}
