#pragma once
// The CPCL library wrapper: the process-wide CPCL printer object and the calls made with it
// (CpclLib().create(model), handle(), destroy(), open(descriptor), close(), write, read,
// readUntil). An open before create gives LibNoPrinterObject (-6) without calling the library.
#include "comm/PrinterLibWrapper.h"

PrinterLibWrapper &CpclLib();
