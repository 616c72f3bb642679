// The printer list is a user's file: any line must parse into a row without harm.
#include "functions/PrinterList.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    for (const QString &line : text.split(QLatin1Char('\n')))
        (void)FormatPrinterRow(ParsePrinterRow(line));
    return 0;
}
