/*
 * Gives the single process-wide ESC wrapper, created on first use.
 */
#include "comm/mdlPrinterLib_ESC.h"

PrinterLibWrapper &EscLib()
{
    static PrinterLibWrapper wrapper(EscLibrary);
    return wrapper;
}
