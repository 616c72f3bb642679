/*
 * Gives the single process-wide CPCL wrapper, created on first use.
 */
#include "comm/mdlPrinterLib_CPCL.h"

PrinterLibWrapper &CpclLib()
{
    static PrinterLibWrapper wrapper(CpclLibrary);
    return wrapper;
}
