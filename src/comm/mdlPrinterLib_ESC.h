#pragma once
// The ESC library wrapper: the process-wide ESC printer object and the calls made with it
// (EscLib().create(model), handle(), destroy(), open(descriptor), close(), write, read,
// readUntil). An open before create gives LibNoPrinterObject (-6) without calling the library.
#include "comm/PrinterLibWrapper.h"

PrinterLibWrapper &EscLib();
